// Swing doors, exit doors, heavy doors and gates: how they open, hold and
// free their cells, and let figures through.
#include "world/door.h"
#include "world/exit_door.h"
#include "world/gate.h"
#include "world/heavy_door.h"

#include "tests/kit/test_world.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/samples.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace world;

constexpr int col = 10, row = 10;
// Cell (10, 10) rests at pixel (230, 251); the expected draw orders below start from these two
// values.
constexpr int px = resting_x(col), py = resting_y(row);
// A non-zero code, so a cell that was put back can be told from one that was merely cleared.
constexpr uint8_t floor_code = 7;
constexpr int group3 = 300, group4 = 400;   // first masks of the headless scene's groups

uint8_t code(int x, int y) { return cell_code_at(current_map, x, y); }

struct Doors : ::testing::Test {
  kit::test_world w;
  void SetUp() override {
    // The class lists are global, and the tests below look up doors by their index in them.
    clear_class_lists();
    // A swing door takes over the cell below its own while open, so that cell needs a known code
    // to return to.
    set_cell_code(current_map, col, row + 1, floor_code);
  }
  const sprite_record& look(int slot) { return w.scene().sprite(slot); }
  // A figure touching the door's sprite, `dx` 16.16 units beside the door.
  kit::test_object& figure(int32_t dx) {
    auto& f = w.add<kit::test_object>(col, row);
    lean(f, dx);
    return f;
  }
  // Places the figure afresh before shifting it, so repeated calls do not add up.
  static void lean(game_object& f, int32_t dx) {
    kit::test_world::place(f, col, row);
    f.x += dx;
    sprite_sync(f);
  }
  // Ten columns are 200 pixels, far outside contact range.
  static void away(game_object& f) { kit::test_world::place(f, col + 10, row); }
};

// ---- swing doors

constexpr uint8_t closing_frames[35] = {7, 7, 6, 6, 6, 5, 5, 4, 4, 4, 3, 3, 2, 2, 1, 0, 1, 2,
                                        2, 2, 3, 3, 3, 3, 3, 2, 2, 2, 1, 1, 0, 1, 1, 1, 0};
// A larger shift puts the leaf further back in the order: 20 gives (591 - 14) * 16 + 150 = 9382
// and 16 gives 9414. The result holds only for a door at the test cell.
int leaf_z(int shift) { return (px - py + 612 - (8 + shift) / 2) * 16 + 150; }

TEST_F(Doors, ADoorIsPlacedClosedWithItsLeafAndForVariantOneASecondSprite) {
  door& left = w.add<door>(col, row, 0);
  EXPECT_EQ(left.kind, kind_door);
  EXPECT_EQ(left.depth, 8);
  EXPECT_EQ(left.second_sprite, -1);
  EXPECT_EQ(look(left.sprite).mask, group4 + 120);
  EXPECT_EQ(look(left.sprite).z, leaf_z(20));
  EXPECT_EQ(look(left.sprite).x, px + 4);

  door& right = w.add<door>(col + 5, row, 1);
  const int rx = resting_x(col + 5);
  EXPECT_EQ(look(right.sprite).mask, group4 + 144);
  // Variant one uses a shift of -10 when closed, and half of 8 - 10 adds 1 instead of taking
  // something away.
  EXPECT_EQ(look(right.sprite).z, (rx - py + 612 - (8 - 10) / 2) * 16 + 150);
  ASSERT_GE(right.second_sprite, 0);
  const sprite_record& second = look(right.second_sprite);
  EXPECT_EQ(second.mask, group4 + 184);
  EXPECT_EQ(second.x, rx + 4);
  EXPECT_EQ(second.y, py - 2);
  EXPECT_EQ(second.z, (rx - py + 624) * 16 + 150);
  EXPECT_TRUE(w.scene().visible(right.second_sprite));
}

TEST_F(Doors, OnlyAFigureOnTheHingeSideThatAsksForDoorsOpensIt) {
  // The offsets are raw 16.16 units, so 4 is a tiny fraction of a pixel yet enough to open, while
  // 3 is not. Variant 0 opens for figures on the negative side, variant 1 for the positive side.
  struct { uint8_t variant; int32_t dx; bool asks; bool opens; } cases[] = {
      {0, -fix(5), true, true},  {0, fix(5), true, false}, {0, -4, true, true},
      {0, -3, true, false},      {0, -fix(5), false, false},
      {1, fix(5), true, true},   {1, -fix(5), true, false}, {1, 4, true, true},
      {1, 3, true, false},       {1, fix(5), false, false},
  };
  for (const auto& c : cases) {
    // One world serves every row, so the previous door and figure, and the sounds they made, are
    // cleared first.
    clear_men();
    w.samples().clear();
    door& d = w.add<door>(col, row, c.variant);
    auto& f = figure(c.dx);
    if (!c.asks)
      f.on_message = [](game_object&, uint8_t type, intptr_t arg) -> intptr_t {
        // Answers 0 to the door question alone and 1 to everything else, which isolates that one
        // answer as the reason the door stays shut.
        return !(type == msg_query && arg == query_opens_doors);
      };
    w.tick();
    SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " dx " << c.dx << " asks " << c.asks);
    EXPECT_EQ(d.moving != 0, c.opens);
    EXPECT_EQ(w.samples().played().size(), c.opens ? 1u : 0u);
    if (c.opens) {
      EXPECT_EQ(d.state, door_opening);
      EXPECT_EQ(w.samples().played()[0], (kit::played_sample{sample_door, 20}));
    }
  }
}

TEST_F(Doors, ADoorOpensHoldsTheCellBelowAndSwingsShutWithABounce) {
  door& d = w.add<door>(col, row, 0);
  auto& f = figure(-fix(5));
  for (int t = 1; t <= 8; ++t) {
    w.tick();
    SCOPED_TRACE(t);
    EXPECT_EQ(look(d.sprite).mask, group4 + 120 + std::min(t, 7));
    // The door claims the cell at frame 4, midway through the swing, not when it starts or ends.
    EXPECT_EQ(code(col, row + 1), t >= 4 ? door_cell_code : floor_code);
    if (t < 8) {
      // In mid-swing the leaf is drawn with a shift of 16, and at frame 7 it is back at the closed
      // value of 20.
      EXPECT_EQ(look(d.sprite).z, leaf_z(t == 7 ? 20 : 16));
    }
  }
  EXPECT_EQ(d.state, door_open);
  EXPECT_EQ(d.saved_cell, floor_code);

  // Open while touched, then 16 ticks without contact.
  w.run(50);
  EXPECT_EQ(d.state, door_open);
  away(f);
  // Fifteen ticks without contact change nothing; the sixteenth starts the closing and gives the
  // cell back at once, before the leaf has moved.
  w.run(15);
  EXPECT_EQ(d.state, door_open);
  EXPECT_EQ(code(col, row + 1), door_cell_code);
  w.tick();
  EXPECT_EQ(d.state, door_closing);
  EXPECT_EQ(code(col, row + 1), floor_code);

  w.samples().clear();
  // The table reaches 0 at ticks 15, 30 and 34, with bounces to frames 3 and 1 in between. Three
  // thuds are expected to match, each about half as loud as the last.
  for (int t = 1; t < 35; ++t) {
    w.tick();
    EXPECT_EQ(look(d.sprite).mask, group4 + 120 + closing_frames[t]) << t;
  }
  w.tick();
  EXPECT_EQ(d.moving, 0);
  EXPECT_EQ(look(d.sprite).mask, group4 + 120);
  EXPECT_EQ(look(d.sprite).z, leaf_z(20));
  // The thuds, each quieter; the sample player keeps volumes to what it can give.
  std::vector<kit::played_sample> thuds = {{sample_dugh, 255}, {sample_dugh, 127}, {sample_dugh, 63}};
  EXPECT_EQ(w.samples().played(), thuds);
  EXPECT_EQ(code(col, row + 1), floor_code);
}

TEST_F(Doors, AFigureReachingAClosingDoorReopensItFromTheFrameItShows) {
  // These ticks show frames 6, 4, 2, 0 and 3, so reopening is tried both during the first swing
  // and during the bounce.
  struct { int closing_tick; } cases[] = {{3}, {7}, {12}, {15}, {20}};
  for (const auto& c : cases) {
    clear_men();
    // The door of the previous row ended open and left its own code in this cell.
    set_cell_code(current_map, col, row + 1, floor_code);
    door& d = w.add<door>(col, row, 0);
    auto& f = figure(-fix(5));
    w.run(8);
    away(f);
    w.run_until([&] { return d.state == door_closing; });
    w.run(c.closing_tick);
    ASSERT_EQ(d.timer, c.closing_tick);
    const int frame = closing_frames[c.closing_tick];
    lean(f, -fix(5));
    w.tick();
    SCOPED_TRACE(c.closing_tick);
    EXPECT_EQ(d.state, door_opening);
    // The opening count resumes one past the frame on show. At closing tick 7 the frame is 4, so
    // the door goes on with 5 and takes the cell at once; at tick 12 it goes on with 3 and has to
    // wait.
    EXPECT_EQ(d.timer, frame + 1);
    EXPECT_EQ(look(d.sprite).mask, group4 + 120 + frame + 1);
    EXPECT_EQ(code(col, row + 1), frame + 1 >= 4 ? door_cell_code : floor_code);
    w.run(8);
    EXPECT_EQ(d.state, door_open);
    // Closing had already restored the floor, so reopening saves the floor code again and not the
    // door's own code.
    EXPECT_EQ(d.saved_cell, floor_code);
    EXPECT_EQ(code(col, row + 1), door_cell_code);
  }
}

TEST_F(Doors, ADoorWithAFigureLeaningOnItNeverStartsToClose) {
  door& d = w.add<door>(col, row, 1);
  auto& f = figure(fix(5));
  w.run(10);
  lean(f, -fix(5));   // the far side: keeps it open, would not open it
  // Well beyond the 16 ticks that would start closing, so contact from either side must be what
  // holds the door.
  w.run(500);
  EXPECT_EQ(d.state, door_open);
  EXPECT_EQ(code(col, row + 1), door_cell_code);
}

TEST_F(Doors, TheSecondLeafOfVariantOneFollowsTheFrames) {
  door& d = w.add<door>(col, row, 1);
  figure(fix(5));
  w.run(6);
  EXPECT_EQ(look(d.sprite).mask, group4 + 144 + 6);
  EXPECT_EQ(look(d.second_sprite).mask, group4 + 184 + 6);
  // While swinging, the leaf of variant one uses a shift of 10 instead of the -10 it has when
  // closed.
  EXPECT_EQ(look(d.sprite).z, leaf_z(10));
}

TEST_F(Doors, DoorsAnswerTheirQuestionsAndIgnoreHits) {
  door& d = w.add<door>(col, row, 0);
  exit_door& e = w.add<exit_door>(col + 2, row);
  for (game_object* o : {static_cast<game_object*>(&d), static_cast<game_object*>(&e)}) {
    EXPECT_EQ(w.send(*o, msg_hit, hit_remove), 0);
    EXPECT_EQ(w.send(*o, msg_query, query_blocks_move), 0);
    EXPECT_EQ(w.send(*o, msg_query, query_blocks_cell), 1);
    EXPECT_EQ(w.send(*o, msg_query, query_body), 0);
    EXPECT_EQ(w.send(*o, msg_query, query_opens_doors), 0);
    EXPECT_EQ(w.send(*o, msg_query, query_sets_off), 0);
  }
  // Both doors survive the hit_remove sent in the loop.
  EXPECT_EQ(kit::test_world::object_count(), 2);
}

// ---- exit doors

TEST_F(Doors, AnExitDoorMarksItsCellAndIsListed) {
  // Fills the first place in the list, so the door under test is expected at index 1, in order of
  // creation.
  w.add<exit_door>(3, row);
  exit_door& e = w.add<exit_door>(col, row);
  EXPECT_EQ(exit_list.at(1), &e);
  EXPECT_EQ(e.kind, kind_exit_door);
  EXPECT_EQ(e.depth, 16);
  EXPECT_EQ(kit::test_world::cell_of(e), (kit::cell{col, row}));
  EXPECT_EQ(code(col, row), exit_door_cell_code);
  const sprite_record& s = look(e.sprite);
  EXPECT_EQ(s.mask, group4 + 136);
  EXPECT_EQ(s.x, px + 8);
  EXPECT_EQ(s.y, py - 4);
  EXPECT_EQ(s.z, (px - py + 580) * 16);
}

TEST_F(Doors, AnExitDoorOpensAndClosesInTenTicks) {
  exit_door& e = w.add<exit_door>(col, row);
  EXPECT_EQ(w.send(e, msg_open, 0), 1);
  for (int t = 1; t <= 10; ++t) {
    w.tick();
    // Five frames of two ticks each: tick 9 gives 9 / 2 = 4, and the tenth tick keeps that frame
    // while it stops the motion.
    EXPECT_EQ(look(e.sprite).mask, group4 + 136 + std::min(t, 9) / 2) << t;
    EXPECT_EQ(e.moving != 0, t < 10) << t;
  }
  EXPECT_EQ(w.send(e, msg_close, 0), 1);
  for (int t = 1; t <= 10; ++t) {
    w.tick();
    EXPECT_EQ(look(e.sprite).mask, group4 + 140 - std::min(t, 9) / 2) << t;
  }
  EXPECT_EQ(e.moving, 0);
}

TEST_F(Doors, AnExitDoorTurnsToOpeningMidwayButFinishesAnOpeningBeforeClosing) {
  exit_door& e = w.add<exit_door>(col, row);
  w.send(e, msg_open, 0);
  w.run(4);
  // The four ticks before this and the six after it make up the full ten, so the refused message
  // did not disturb the count.
  w.send(e, msg_close, 0);   // ignored while it moves
  EXPECT_EQ(e.state, exit_door_opening);
  w.run(6);
  EXPECT_EQ(look(e.sprite).mask, group4 + 140);

  w.send(e, msg_close, 0);
  w.run(6);
  w.send(e, msg_open, 0);    // turns round, the count goes on
  EXPECT_EQ(e.state, exit_door_opening);
  // Closing had used six of its ten ticks, and opening takes the count over, so only four ticks
  // remain.
  EXPECT_EQ(e.timer, 6);
  w.run(4);
  EXPECT_EQ(e.moving, 0);
  EXPECT_EQ(look(e.sprite).mask, group4 + 140);
}

// ---- heavy doors

TEST_F(Doors, AHeavyDoorIsPlacedClosedOrOpenAndListed) {
  heavy_door& closed = w.add<heavy_door>(col, row, 0, 0);
  EXPECT_EQ(heavy_door_list.at(0), &closed);
  EXPECT_EQ(closed.kind, kind_inert);
  EXPECT_EQ(closed.depth, 16);
  EXPECT_EQ(look(closed.sprite).mask, group3 + 27);
  EXPECT_EQ(look(closed.sprite).z, (px - py + 612) * 16);
  EXPECT_EQ(code(col, row), heavy_door_cell_code);
  EXPECT_EQ(w.send(closed, msg_query, query_blocks_move), 1);

  // Written before the open door is added, to show that such a door leaves its cell untouched.
  set_cell_code(current_map, col + 3, row, floor_code);
  heavy_door& open = w.add<heavy_door>(col + 3, row, 1, 0);
  EXPECT_EQ(heavy_door_list.at(1), &open);
  EXPECT_EQ(look(open.sprite).mask, group3 + 32);
  EXPECT_EQ(code(col + 3, row), floor_code);
  EXPECT_EQ(w.send(open, msg_query, query_blocks_move), 0);
  EXPECT_EQ(w.send(open, msg_query, query_blocks_cell), 1);
  EXPECT_EQ(w.send(open, msg_query, query_opens_doors), 0);
  EXPECT_EQ(w.send(open, msg_hit, hit_remove), 0);
  EXPECT_EQ(w.send(open, msg_push, 0x10000), 0);
}

TEST_F(Doors, AHeavyDoorOpensOverThirtyTicksAndBecomesPassableHalfway) {
  heavy_door& d = w.add<heavy_door>(col, row, 0, 0);
  EXPECT_EQ(w.send(d, msg_open, 0), 1);
  EXPECT_EQ(w.samples().played(), (std::vector<kit::played_sample>{{sample_door, 28}}));
  EXPECT_EQ(w.send(d, msg_open, 0), 0);   // busy
  for (int t = 1; t <= 30; ++t) {
    w.tick();
    SCOPED_TRACE(t);
    EXPECT_EQ(look(d.sprite).mask, group3 + 27 + std::min(t / 5, 5));
    // The cell is cleared at tick 15, but the door counts as open only at tick 30, when the motion
    // ends.
    EXPECT_EQ(code(col, row), t >= 15 ? 0 : heavy_door_cell_code);
    EXPECT_EQ(d.open, t >= 30);
  }
  EXPECT_EQ(d.moving, 0);
  // The open door lies further back: (230 - 251 + 582) * 16 + 1 = 8977, against 9456 when closed.
  EXPECT_EQ(look(d.sprite).z, (px - py + 582) * 16 + 1);
  EXPECT_EQ(w.send(d, msg_query, query_blocks_move), 0);

  // The same message closes a door that is open. The cell is blocked and the draw order restored
  // at once, before the first closing tick.
  EXPECT_EQ(w.send(d, msg_open, 0), 1);
  EXPECT_EQ(d.open, 0);
  EXPECT_EQ(code(col, row), heavy_door_cell_code);
  EXPECT_EQ(look(d.sprite).z, (px - py + 612) * 16);
  for (int t = 1; t <= 30; ++t) {
    w.tick();
    EXPECT_EQ(look(d.sprite).mask, group3 + 32 - std::min(t / 5, 5)) << t;
  }
  EXPECT_EQ(d.moving, 0);
  EXPECT_EQ(w.samples().count(sample_door), 2);
}

TEST_F(Doors, AnOpenHeavyDoorWithAFigureInTheDoorwayRefusesToClose) {
  heavy_door& d = w.add<heavy_door>(col, row, 1, 0);
  auto& f = w.add<kit::test_object>(col, row);
  // No tick runs anywhere in this test, so the refusal must follow from where the figure stands
  // now.
  EXPECT_EQ(w.send(d, msg_open, 0), 0);
  EXPECT_EQ(d.open, 1);
  EXPECT_EQ(d.moving, 0);
  EXPECT_EQ(code(col, row), 0);
  EXPECT_TRUE(w.samples().played().empty());

  // One column aside is enough to free the doorway.
  kit::test_world::place(f, col + 1, row);
  EXPECT_EQ(w.send(d, msg_open, 0), 1);
  EXPECT_EQ(d.state, heavy_door_closing);
}

TEST_F(Doors, InTheThirdZoneAHeavyDoorKeepsItsDrawOrder) {
  heavy_door& d = w.add<heavy_door>(col, row, 0, heavy_door_fixed_z_zone);
  EXPECT_EQ(d.fixed_z, 1);
  const int z = look(d.sprite).z;
  w.send(d, msg_open, 0);
  w.run(30);
  EXPECT_EQ(d.open, 1);
  // With fixed_z set, opening leaves z alone, where a door in zone 0 drops to its open value.
  EXPECT_EQ(look(d.sprite).z, z);
}

// ---- gates

struct Gate : Doors {
  using waiting = kit::recording<kit::test_creature>;
  // The recording wrapper keeps each message a creature receives, which is how the tests learn
  // when it was woken.
  waiting& creature(int x) { return w.add<waiting>(x, 3); }
  // A gate takes the creature as an integer message argument, so the pointer has to be cast.
  static intptr_t self(game_object& o) { return reinterpret_cast<intptr_t>(&o); }
  // Ticks until `o` is woken.
  int until_woken(game_object& o) {
    return w.run_until([&] {
      for (const kit::received& r : w.messages(&o))
        if (r.type == msg_wake) return true;
      return false;
    });
  }
};

TEST_F(Gate, AGateStartsHiddenAndListed) {
  gate& g = w.add<gate>(col, row);
  EXPECT_EQ(gate_list.at(0), &g);
  EXPECT_EQ(g.kind, kind_gate);
  EXPECT_EQ(g.depth, 16);
  EXPECT_EQ(g.sprite, -1);
  EXPECT_EQ(g.moving, 0);
  EXPECT_LT(g.timer, 7);
  EXPECT_GE(g.timer, 0);
  EXPECT_EQ(w.send(g, msg_query, query_blocks_cell), 1);
  EXPECT_EQ(w.send(g, msg_query, query_blocks_move), 0);
  EXPECT_EQ(w.send(g, msg_hit, hit_remove), 0);
}

TEST_F(Gate, AQueuedCreatureComesOutThirtyTicksAfterTheGateHasAppeared) {
  gate& g = w.add<gate>(col, row);
  waiting& c = creature(3);
  EXPECT_EQ(w.send(g, msg_nudge, self(c)), 1);
  EXPECT_EQ(g.state, gate_waiting);
  const int wait = g.timer;
  // The wait after a nudge is 120 ticks plus a random 0 to 3, so the test reads the value instead
  // of assuming one.
  EXPECT_GE(wait, 120);
  EXPECT_LT(wait, 124);

  w.run(wait - 1);
  EXPECT_EQ(g.sprite, -1);
  w.tick();
  ASSERT_GE(g.sprite, 0);
  EXPECT_EQ(g.state, gate_appearing);
  EXPECT_EQ(w.samples().count(sample_gate), 1);
  EXPECT_EQ(look(g.sprite).mask, group4 + 192);
  // Four ticks a frame: tick 64 reaches 192 + 16 = 208, which is also the first picture of the
  // open loop.
  for (int t = 1; t <= 64; ++t) {
    w.tick();
    EXPECT_EQ(look(g.sprite).mask, group4 + 192 + t / 4) << t;
  }
  w.tick();
  EXPECT_EQ(g.open, 1);
  // The gate opens on the 65th tick of appearing, and the creature is placed and woken 30 ticks
  // after that.
  EXPECT_EQ(until_woken(c), 30);
  EXPECT_EQ(kit::test_world::cell_of(c), (kit::cell{col, row}));
  EXPECT_EQ(kit::test_world::pixel_of(c), (kit::cell{px, py}));
  ASSERT_EQ(w.messages(&c).size(), 1u);
  EXPECT_EQ(w.messages(&c)[0].arg, 0);
  EXPECT_EQ(g.queue_count, 0);

  // The open gate loops eight frames, four ticks each, up to tick 80.
  for (int t = 31; t < 80; ++t) {
    w.tick();
    // The pictures run from 208 to 215: tick 31 shows the last of them and tick 32 starts over.
    EXPECT_EQ(look(g.sprite).mask, group4 + 208 + (t / 4) % 8) << t;
  }
  w.tick();
  EXPECT_EQ(g.state, gate_vanishing);
  EXPECT_EQ(w.samples().count(sample_gate), 2);
  for (int t = 1; t < 64; ++t) {
    w.tick();
    EXPECT_EQ(look(g.sprite).mask, group4 + 207 - t / 4) << t;
  }
  // Read before the last tick, which sets g.sprite to -1.
  const int slot = g.sprite;
  w.tick();
  EXPECT_EQ(g.sprite, -1);
  EXPECT_FALSE(w.scene().allocated(slot));
  EXPECT_EQ(g.open, 0);
  EXPECT_EQ(g.moving, 0);
}

TEST_F(Gate, TwoCreaturesComeOutOneAppearanceApartAndTheGateReappearsAfter240Ticks) {
  gate& g = w.add<gate>(col, row);
  waiting& a = creature(3);
  waiting& b = creature(5);
  // The comma operator sends the nudge first and reads the timer afterwards; the other way round
  // would give the idle value.
  const int wait = (w.send(g, msg_nudge, self(a)), g.timer);
  EXPECT_EQ(w.send(g, msg_nudge, self(b)), 1);
  EXPECT_EQ(g.timer, wait);   // the second does not restart the wait
  const int first = until_woken(a);
  EXPECT_EQ(first, wait + 65 + 30);
  EXPECT_TRUE(w.messages(&b).empty());
  // Counting starts when the first creature wakes, at tick 30 of the 80 the gate stays open, so 50
  // are left. The whole sum is 449 ticks.
  const int second = until_woken(b);
  // The rest of the open time, the vanishing, 240 ticks, appearing, 30.
  EXPECT_EQ(second, 50 + 64 + 240 + 65 + 30);
  EXPECT_EQ(g.queue_count, 0);
}

TEST_F(Gate, AFullQueueAndAnythingButALiveObjectAreRefused) {
  gate& g = w.add<gate>(col, row);
  // Fills every place in the queue, so the creature sent next has to be refused.
  for (int i = 0; i < gate_queue_size; ++i) EXPECT_EQ(w.send(g, msg_nudge, self(creature(3 + i))), 1);
  EXPECT_EQ(w.send(g, msg_nudge, self(creature(9))), 0);
  EXPECT_EQ(g.queue_count, gate_queue_size);

  gate& other = w.add<gate>(col + 4, row);
  EXPECT_EQ(w.send(other, msg_nudge, 1), 0);
  EXPECT_EQ(w.send(other, msg_nudge, 0), 0);
  // A refused argument must not start the gate either.
  EXPECT_EQ(other.moving, 0);
}

TEST_F(Gate, ACreatureRemovedWhileItWaitsIsDroppedAndTheNextStillComesOut) {
  gate& g = w.add<gate>(col, row);
  waiting& gone = creature(3);
  waiting& next = creature(5);
  w.send(g, msg_nudge, self(gone));
  w.send(g, msg_nudge, self(next));
  w.send(gone, msg_hit, hit_remove);
  w.tick();
  // The gate and the second creature are left, so the queue now holds an entry for an object that
  // is gone.
  EXPECT_EQ(kit::test_world::object_count(), 2);
  const int ticks = until_woken(next);
  // Had the second creature used the first appearance, it would have woken after at most 123 + 65
  // + 30 = 218 ticks. More than 304 means the removed one used up that turn.
  EXPECT_GT(ticks, 240 + 64);   // not at the first appearance
  EXPECT_EQ(kit::test_world::cell_of(next), (kit::cell{col, row}));
  EXPECT_EQ(g.queue_count, 0);
}

}  // namespace
