// Captives: cages, the order words, the exit and the deaths.
#include "world/captive.h"

#include "fixtures/order_writer.h"
#include "tests/kit/test_world.h"
#include "tests/kit/text_recorder.h"
#include "world/balloons.h"
#include "world/cage.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/hint_hand.h"
#include "world/lift.h"
#include "world/player.h"
#include "world/transport.h"
#include "world/samples.h"
#include "world/scene.h"
#include "world/score_popup.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace world;

constexpr uint8_t ground = 1, wall = 2, house = 3, pushwall = 4, ladder_cell = 5;
constexpr int row = 10;   // captives stand on row 10, the ground is row 11
constexpr int cx = 10;

class Captive : public ::testing::Test {
 protected:
  // Declared before the world, so it is built first and destroyed last: the recorder is there for
  // the world's whole life.
  kit::text_recorder texts;
  kit::test_world w;

  void SetUp() override {
    w.define(ground, cell_solid | cell_floor);
    // Unlike ground, a wall is solid without being floor. House and ladder cells are not solid at
    // all, and pushwall adds the flag that stops a push.
    w.define(wall, cell_solid);
    w.define(house, cell_house);
    w.define(pushwall, cell_solid | cell_blocks_push);
    w.define(ladder_cell, cell_ladder);
    map_with({});
  }
  struct put {
    int x, y;
    uint8_t code;
  };
  // Lays the ground row first and the given cells after it, so a cell on row 11 can replace
  // ground. It sets a whole new map, so a test that needs several cells passes them in one call.
  void map_with(std::initializer_list<put> cells) {
    fixtures::jlev_writer m;
    m.row(row + 1, 0, 36, ground);
    for (const put& p : cells) m.cell(p.x, p.y, p.code);
    w.map(m);
  }
  // Loads the order text before adding the captive, so that the captive finds its block. Each call
  // replaces the orders of the whole level: a test that needs a second kind of block writes the
  // text itself.
  captive& make(std::initializer_list<std::string_view> body, int x = cx, int y = row, int house_depth = 0) {
    w.orders(fixtures::order_writer().block(captive_code, {0}, body).text());
    return w.add<captive>(x, y, house_depth);
  }
  // A stand-in listed in a class list, answering every message with `answer`.
  template <class List>
  kit::recording<kit::test_object>& listed(List& list, int x, int y, intptr_t answer = 0, uint8_t kind = kind_inert) {
    auto& o = w.add<kit::recording<kit::test_object>>(x, y, kind);
    o.on_message = [answer](kit::test_object&, uint8_t, intptr_t) { return answer; };
    list.add(&o);
    return o;
  }
  // Counts only exact matches of type and argument, which lets a test tell a nudge of 1 from the
  // 0x8000 that may follow it.
  int messages_of(const void* o, uint8_t type, intptr_t arg) const {
    int n = 0;
    for (const kit::received& r : w.messages(o)) n += r.type == type && r.arg == arg;
    return n;
  }
  bool gone(const captive& c) const { return kit::test_world::slot_of(c) < 0; }
};

// ---- cages

TEST_F(Captive, StartsCagedHiddenAndUnharmed) {
  auto& cg = w.add<cage>(cx, row);
  auto& c = make({"Walk 2"});
  EXPECT_EQ(c.state, captive_caged);
  EXPECT_TRUE(c.moving);
  EXPECT_EQ(c.kind, kind_inert);
  EXPECT_EQ(c.sprite, -1);
  EXPECT_EQ(c.cage, &cg);
  // The wait before the first show in the cage varies between 300 and 599 ticks, so tests read the
  // timer instead of assuming a length.
  EXPECT_GE(c.timer, 300);
  EXPECT_LT(c.timer, 600);
  EXPECT_EQ(w.send(c, msg_hit, hit_burn), 0);
  EXPECT_EQ(w.send(c, msg_query, query_blocks_move), 0);
  w.run(5);
  EXPECT_EQ(kit::test_world::cell_of(c), (kit::cell{cx, row}));   // the script waits
}

TEST_F(Captive, PlayerFreesItAndItComesOutOfTheOpenedCage) {
  auto& cg = w.add<cage>(cx, row);
  auto& c = make({"Pause 1000"});
  // The argument carries the player: query_free_by_player0 plus 1 is player 1, and that number is
  // kept in freeing_player for the payment at the exit.
  EXPECT_EQ(w.send(c, msg_query, query_free_by_player0 + 1), 1);
  EXPECT_EQ(c.freeing_player, 1);
  w.send(cg, msg_open, 0);
  w.run_until([&] { return c.cage_show == 3; }, 2000);
  ASSERT_EQ(c.cage_show, 3);
  ASSERT_GE(c.sprite, 0);
  // The captive is drawn one step behind the cage and fully shaded while the cage is still there.
  // It only becomes a kind_captive on the tick after the cage has gone inactive, and its shade
  // then runs down from 16 to 0.
  EXPECT_EQ(w.sprite_of(c).z, w.sprite_of(cg).z - 1);
  EXPECT_EQ(c.shade, 16);
  w.run_until([&] { return !cg.active; }, 2000);
  w.tick();
  EXPECT_EQ(c.state, shade_out);
  EXPECT_EQ(c.kind, kind_captive);
  w.run_until([&] { return !c.moving; }, 100);
  EXPECT_EQ(c.shade, 0);
  EXPECT_EQ(c.depth, 8);
  // Freed once: a second player's call finds nothing to free.
  EXPECT_EQ(w.send(c, msg_query, query_free_by_player0), 0);
  EXPECT_EQ(c.freeing_player, 1);
}

TEST_F(Captive, AnimatesInTheCageNowAndThen) {
  w.add<cage>(cx, row);
  auto& c = make({});
  int wait = c.timer;
  // Stops one tick short of the wait, so the next tick has to be the one that makes the sprite.
  // The end of the show is checked in the same way, with length - 1 ticks and then one more.
  w.run(wait - 1);
  EXPECT_EQ(c.sprite, -1);
  w.tick();
  ASSERT_GE(c.sprite, 0);
  ASSERT_TRUE(c.cage_show == 1 || c.cage_show == 2);
  // Either of two shows may be picked, so the expected length follows cage_show: 17 * 8 = 136
  // ticks for the first, 15 * 8 = 120 for the second. Their pictures start at 314 and 319 of the
  // group.
  int length = c.cage_show == 1 ? 17 * 8 : 15 * 8;
  EXPECT_EQ(w.sprite_of(c).mask, w.scene().group_first(4) + 314 + (c.cage_show == 1 ? 0 : 5));
  w.run(length - 1);
  EXPECT_GE(c.sprite, 0);
  w.tick();
  EXPECT_EQ(c.sprite, -1);
  EXPECT_EQ(c.cage_show, 0);
  EXPECT_GE(c.timer, 300);
}

// ---- the exit

TEST_F(Captive, LeavesByTheExitPayingTheFreeingPlayer) {
  const char names[2][9] = {"Ann", "Bert"};
  // With one player the popup says "Bonus", with two it names the one who freed the captive. A
  // freeing_player of -1 means nobody did, and then nobody is paid.
  struct { int players; int8_t freed; const char* text; } cases[] = {
      {1, 0, "Bonus\n250"}, {2, 1, "Bert\n250"}, {2, -1, nullptr}};
  for (auto k : cases) {
    kit::text_recorder t;
    kit::test_world world;
    world.define(ground, cell_solid | cell_floor);
    world.map(fixtures::jlev_writer().row(row + 1, 0, 36, ground));
    popup_players players{k.players, names};
    // The binding points at a local of this loop pass, so the former one is kept and bound again
    // before the pass ends. The player list is cleared there for the same reason.
    const popup_players* before = bind_popup_players(&players);
    game_object* pl[2];
    player_list.clear();
    for (int i = 0; i < 2; ++i) {
      pl[i] = &world.add<kit::recording<kit::test_object>>(1 + i, 1, kind_player);
      player_list.enter(i, pl[i]);
    }
    auto& door = world.add<kit::recording<kit::test_object>>(cx, row);
    exit_list.add(&door);
    world.orders(fixtures::order_writer().block(captive_code, {0}, {"Walk 1"}).text());
    auto& c = world.add<captive>(cx, row, 0);
    c.freeing_player = k.freed;
    world.tick();
    EXPECT_EQ(c.state, shade_in);
    EXPECT_EQ(c.exit_index, 0);
    EXPECT_EQ(messages_of(&door, msg_open, 0), 1);
    world.run_until([&] { return kit::test_world::slot_of(c) < 0; }, 200);
    EXPECT_LT(kit::test_world::slot_of(c), 0);
    int closes = 0, pays = 0;
    // The door must be opened once on entering and closed once when the captive is through. If
    // nobody freed the captive, player 0 stands in as the receiver to check, and the expected
    // count is 0.
    for (const kit::received& r : world.messages()) {
      closes += r.receiver == &door && r.type == msg_close;
      pays += r.type == msg_query && r.arg == query_captive_out && r.receiver == pl[k.freed < 0 ? 0 : k.freed];
    }
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(pays, k.freed < 0 ? 0 : 1);
    bool shown = false;
    for (const auto& [mask, text] : t.shown) shown |= k.text && text == k.text;
    EXPECT_EQ(shown, k.text != nullptr) << k.players;
    player_list.clear();
    bind_popup_players(before);
  }
}

// ---- walking and pushing

TEST_F(Captive, WalksStepsAndReadsOnThroughConditions) {
  // The first two words take no time of their own: the captive is already stepping right after a
  // single tick.
  auto& c = make({"Look 0", "1", "Walk 2", "Walk 2"});
  w.tick();
  EXPECT_EQ(c.state, step_right);
  // The cell changes when a step begins, while the picture is still on its way. Only when moving
  // is off again does x, kept with 16 fraction bits, rest on the new cell.
  EXPECT_EQ(kit::test_world::cell_of(c), (kit::cell{cx + 1, row}));
  w.run_until([&] { return !c.moving; }, 100);
  EXPECT_EQ(c.x, resting_x(cx + 1) << 16);
  w.tick();
  EXPECT_EQ(kit::test_world::cell_of(c), (kit::cell{cx + 2, row}));
}

TEST_F(Captive, WalkAgainstAWallWaits) {
  map_with({{cx + 1, row, wall}});
  auto& c = make({"Walk 2"});
  // A blocked walk is not skipped and does not set moving; the captive simply stands there.
  w.run(20);
  EXPECT_EQ(kit::test_world::cell_of(c), (kit::cell{cx, row}));
  EXPECT_FALSE(c.moving);
}

TEST_F(Captive, PushesInPlaceAgainstABlockThatCannotMove) {
  map_with({{cx - 1, row, pushwall}});
  auto& block = listed(pushable_list, cx - 1, row, 0, kind_push_block);
  auto& c = make({"Walk 0"});
  w.tick();
  EXPECT_EQ(c.state, idle);
  EXPECT_EQ(kit::test_world::cell_of(c), (kit::cell{cx, row}));
  EXPECT_EQ(messages_of(&block, msg_nudge, -1), 1);
  ASSERT_NE(c.anim, nullptr);
  EXPECT_EQ(c.anim->first, 627);
  // One nudge goes out per reading of the word, not per tick. The count stays at 1 for the whole
  // animation and reaches 2 when the word is read again.
  w.run_until([&] { return !c.moving; }, 100);
  EXPECT_EQ(messages_of(&block, msg_nudge, -1), 1);
  w.tick();   // the same word again
  EXPECT_EQ(messages_of(&block, msg_nudge, -1), 2);
  EXPECT_EQ(messages_of(&block, msg_nudge, 0x8000), 0);
}

TEST_F(Captive, PushesAMovableBlockAlong) {
  map_with({{cx + 1, row, pushwall}});
  // Here the answer is 1, so the nudge that asks for the direction is followed by a second one
  // with 0x8000, and the captive enters the block's cell in the same tick. The state shows the
  // pushing walk, while last_state keeps the plain step.
  auto& block = listed(pushable_list, cx + 1, row, 1, kind_push_block);
  auto& c = make({"Walk 2", "Pause 50"});
  w.tick();
  EXPECT_EQ(messages_of(&block, msg_nudge, 1), 1);
  EXPECT_EQ(messages_of(&block, msg_nudge, 0x8000), 1);
  EXPECT_EQ(c.state, walk_right);
  EXPECT_EQ(c.last_state, step_right);
  EXPECT_EQ(kit::test_world::cell_of(c), (kit::cell{cx + 1, row}));
  w.run_until([&] { return c.state == captive_pause; }, 200);
  EXPECT_EQ(c.state, captive_pause);
}

TEST_F(Captive, BlockUnderAPushStopCellIsNotAsked) {
  map_with({{cx + 1, row, pushwall}, {cx + 1, row - 1, pushwall}});
  auto& block = listed(pushable_list, cx + 1, row, 1, kind_push_block);
  auto& c = make({"Walk 2"});
  w.tick();
  EXPECT_EQ(c.state, idle);
  EXPECT_EQ(messages_of(&block, msg_nudge, 1), 0);
}

TEST_F(Captive, WalkOnChoosesItsWay) {
  // "Walk 4" goes on the way the captive faces, turns round if that side is walled, and stays put
  // between two walls. In the third row it faces left with a wall there, so it moves by +1.
  struct { bool wall_left, wall_right; uint8_t facing; int moved; } cases[] = {
      {false, false, step_right, 1}, {false, false, step_left, -1}, {true, false, step_left, 1},
      {false, true, step_right, -1}, {true, true, step_right, 0},
  };
  for (auto k : cases) {
    clear_men();
    if (k.wall_left && k.wall_right) map_with({{cx - 1, row, wall}, {cx + 1, row, wall}});
    else if (k.wall_left) map_with({{cx - 1, row, wall}});
    else if (k.wall_right) map_with({{cx + 1, row, wall}});
    else map_with({});
    // "Look" sets the facing without using up the tick, so the single tick below already shows the
    // way chosen.
    w.orders(fixtures::order_writer().block(captive_code, {0}, {k.facing == step_left ? "Look 0" : "Look 2", "Walk 4"}).text());
    auto& d = w.add<captive>(cx, row, 0);
    w.tick();
    EXPECT_EQ(d.cell_x, cx + k.moved) << k.wall_left << k.wall_right << int(k.facing);
  }
}

// ---- houses, ladders, falls

TEST_F(Captive, HouseCaptiveKeepsToHouseCellsUntilItComesOut) {
  map_with({{cx, row, house}, {cx + 1, row, house}});
  // The first "Walk 2" reaches the second house cell. The next one would leave the house sideways
  // and is blocked, so "Walk 3", the word that would bring the captive out, is never reached.
  auto& c = make({"Walk 2", "Walk 2", "Walk 3", "Walk 2"}, cx, row, 1);
  EXPECT_EQ(c.shade, 16);
  EXPECT_EQ(c.depth, 16);
  EXPECT_EQ(w.sprite_of(c).user, 16);
  EXPECT_NE(w.sprite_of(c).drawer, 0);
  EXPECT_EQ(w.send(c, msg_hit, hit_burn), 0);   // deep inside
  w.run_until([&] { return c.cell_x == cx + 1 && !c.moving; }, 200);
  w.run(10);
  EXPECT_EQ(c.cell_x, cx + 1);   // the next cell is no house cell
  EXPECT_EQ(c.house_depth, 1);
}

TEST_F(Captive, WalkDownLeavesTheHouse) {
  map_with({{cx, row, house}});
  auto& c = make({"Walk 3", "Walk 2"}, cx, row, 1);
  w.tick();
  EXPECT_EQ(c.state, shade_out);
  // The depth drops to 0 as soon as coming out begins, not when the shade has faded. From then on
  // the plain cell to the right is open to the second word.
  EXPECT_EQ(c.house_depth, 0);
  w.run_until([&] { return c.cell_x == cx + 1; }, 200);
  EXPECT_EQ(c.shade, 0);
  EXPECT_EQ(c.depth, 8);
}

TEST_F(Captive, ClimbsLadders) {
  map_with({{cx, row, ladder_cell}, {cx, row - 1, ladder_cell}});
  // The ladder fills rows 10 and 9. Two climbs lead from row 10 to 9 and on to 8, the free cell
  // above its top, and "Walk 6" goes back down to 9.
  auto& c = make({"Walk 5", "Walk 5", "Walk 6"});
  w.tick();
  EXPECT_EQ(c.state, step_up);
  EXPECT_EQ(c.cell_y, row - 1);
  w.run_until([&] { return c.state == step_up && c.cell_y == row - 2; }, 200);
  EXPECT_EQ(c.cell_y, row - 2);
  w.run_until([&] { return c.state == step_down; }, 200);
  EXPECT_EQ(c.cell_y, row - 1);
}

TEST_F(Captive, FallsWithNothingBelowAndVanishesThroughTheLastRow) {
  // An empty map takes the ground away. From the row above the last, the captive falls into the
  // last row and is then removed, and its sprite must go too, hence the check that no sprite is in
  // use.
  w.map(fixtures::jlev_writer());
  auto& c = make({"Walk 2"}, cx, bottom_row - 1);
  w.tick();
  EXPECT_EQ(c.state, fall_3);
  EXPECT_EQ(c.cell_y, bottom_row);
  w.run_until([&] { return gone(c); }, 200);
  EXPECT_TRUE(gone(c));
  EXPECT_EQ(w.scene().in_use(), 0);
  // Standing on the last row with nothing below, it is gone in its first tick.
  auto& d = make({"Walk 2"}, cx, bottom_row);
  w.tick();
  EXPECT_TRUE(gone(d));
  EXPECT_EQ(w.scene().in_use(), 0);
}

// ---- lifts and transports

TEST_F(Captive, BoardsALiftAtRestAndStepsOff) {
  constexpr uint8_t upper = 6, lower = 7;
  w.define(upper, cell_lift_upper);
  w.define(lower, cell_lift_lower);
  map_with({{cx, 5, upper}, {cx, row, lower}});
  auto& l = w.add<lift>(cx, row);
  w.tick();
  // The same two words serve lifts and houses: "Walk 1" goes in and "Walk 3" comes out. The pauses
  // hold the captive long enough to look at it inside and outside.
  auto& c = make({"Walk 1", "Pause 30", "Walk 3", "Pause 500"});
  w.tick();
  EXPECT_EQ(c.state, shade_in);
  EXPECT_EQ(c.in_lift, 1);
  EXPECT_EQ(c.lift_index, 0);
  // Boarding is recorded on both sides, in the captive's in_lift and in the lift's riders. Both
  // must change together, at the start of going in and again at the start of coming out.
  EXPECT_EQ(l.rider_count, 1);
  EXPECT_EQ(l.riders[0], &c);
  w.run_until([&] { return c.state == captive_pause; }, 100);
  EXPECT_GE(c.depth, 12);
  EXPECT_EQ(w.send(c, msg_hit, hit_burn), 0);   // inside the lift
  w.run_until([&] { return c.state == shade_out; }, 100);
  EXPECT_EQ(c.in_lift, 0);
  EXPECT_EQ(l.rider_count, 0);
  w.run_until([&] { return c.state == captive_pause; }, 100);
  EXPECT_EQ(c.depth, 8);
}

TEST_F(Captive, RidesATransportToItsPartnerThenReadsOn) {
  w.occupation_flags(0);
  w.orders(fixtures::order_writer().block(transport_code, {0}, {"Transport 1"})
               .block(captive_code, {0}, {"Walk 2", "Pause 500"}).text());
  // The pads are numbered in the order they are added, so the first is 0 and its partner 1. The
  // captive is inert on the way and becomes a kind_captive again on arrival.
  w.add<transport>(cx, row);
  w.add<transport>(cx + 10, row);
  auto& c = w.add<captive>(cx, row, 0);
  w.tick();
  EXPECT_EQ(c.state, teleport);
  EXPECT_EQ(c.kind, kind_inert);
  EXPECT_EQ(c.partner, 1);
  w.run_until([&] { return !c.moving; }, 500);
  EXPECT_EQ(kit::test_world::cell_of(c), (kit::cell{cx + 10, row}));
  EXPECT_EQ(c.kind, kind_captive);
  // Without the remembered partner the second pad would start another trip at once. The value goes
  // back to 255, meaning none, after the captive has walked off the pad.
  w.tick();   // the partner pad does not send it back
  EXPECT_EQ(c.state, step_right);
  w.run_until([&] { return c.state == captive_pause; }, 100);
  EXPECT_EQ(c.partner, 255);
}

TEST_F(Captive, PadWithoutABlockIsIgnored) {
  w.occupation_flags(0);
  // There is no transport block in these orders, so the pad has no partner to offer and the
  // captive walks over it as over any cell.
  w.orders(fixtures::order_writer().block(captive_code, {0}, {"Walk 2"}).text());
  w.add<transport>(cx, row);
  auto& c = w.add<captive>(cx, row, 0);
  w.tick();
  EXPECT_EQ(c.state, step_right);
  EXPECT_EQ(c.kind, kind_captive);
}

// ---- conditions

TEST_F(Captive, CellLeverRepeatsItsLoopUntilItStandsOnTheLever) {
  // The two levers far away only fill indexes 0 and 1, so that the lever at cx + 2 is number 2.
  // The loop needs two rounds of "Walk 2" to get there.
  listed(lever_list, 1, 1);
  listed(lever_list, 2, 1);
  listed(lever_list, cx + 2, row);
  auto& c = make({"<CellLever 2", "Walk 2", ">", "Pause 500"});
  w.run_until([&] { return c.state == captive_pause; }, 500);
  EXPECT_EQ(c.state, captive_pause);
  EXPECT_EQ(c.cell_x, cx + 2);
}

TEST_F(Captive, CellLiftHoldsWhileTheLiftRestsOnItsCell) {
  // A moving lift still counts as resting on the cell in state 20 but not in state 23, so the
  // moving flag alone does not decide.
  struct { uint8_t moving, state; bool holds; } cases[] = {{0, 0, true}, {1, 23, false}, {1, 20, true}};
  for (auto k : cases) {
    clear_men();
    lift_list.clear();
    listed(lift_list, 1, 1);
    auto& lf = listed(lift_list, cx, row);
    lf.moving = k.moving;
    lf.state = k.state;
    auto& c = make({"(CellLift 1 1", "Pause 77", ")", "Pause 99"});
    w.tick();
    // The timer tells which branch was read. The pause loses one tick in the tick that starts it,
    // so 76 means the condition held and 98 means it was skipped.
    EXPECT_EQ(c.timer, (k.holds ? 77 : 99) - 1) << int(k.moving) << " " << int(k.state);
  }
}

TEST_F(Captive, CellLiftListsTakeTheValueAfterTheMatch) {
  // The captive stands on lift 1 and exit 0. In "1 0 1" the number after the matching 1 is 0, so
  // the line asks for not being there and fails. Where no index matches, the last number is
  // compared with 0: "0 0" holds and "0 0 1" fails.
  struct { const char* line; bool holds; } cases[] = {
      {"(CellLift 0 1 0", false}, {"(CellLift 0 1 1", true}, {"(CellLift 0 0", true},
      {"(CellLift 1 0 1", false},  {"(CellLift 0 0 1", false}, {"(CellOut 0 1", true},
      {"(CellOut 1 1", false},
  };
  for (auto k : cases) {
    clear_men();
    lift_list.clear();
    exit_list.clear();
    listed(lift_list, 1, 1);
    listed(lift_list, cx, row);
    listed(exit_list, cx, row);
    auto& c = make({k.line, "Pause 77", ")", "Pause 99"});
    w.tick();
    EXPECT_EQ(c.timer, (k.holds ? 77 : 99) - 1) << k.line;
  }
}

TEST_F(Captive, ConditionWordsTable) {
  // The wall on the right and the ladder cell in the ground at the lower left give the "CanGo"
  // rows both open and closed ways to test.
  map_with({{cx + 1, row, wall}, {3, 3, ground}, {cx - 1, row + 1, ladder_cell}});
  listed(sphere_hole_list, 1, 1, 0);
  listed(sphere_hole_list, 2, 1, 1);
  listed(lift_list, 1, 1, 1);
  auto& flame = w.add<kit::test_object>(5, 5, kind_deadly);
  flame.on_message = [](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
    return type == msg_query && arg == query_flame ? 1 : 0;
  };
  struct { const char* line; bool holds; } cases[] = {
      {"(Lifted 0", true},      {"(Lifted 1", false},     {"(BallOut 0", true},   {"(BallOut 1", false},
      {"(CanGo 0 1", true},     {"(CanGo 2 1", false},    {"(CanGo 2 0", true},   {"(CanGo 1 0", true},
      {"(CanGo 4 1", false},    {"(CanGo 7 1", true},     {"(CanGo 8 1", true},   {"(CanGo 9 0", true},
      {"(FullLift 0 1", true},  {"(FullLift 0 0", false}, {"(CheckCell 3 3 1", true},
      {"(CheckCell 4 3 1", false}, {"(Where 10 10 1", true}, {"(Where 11 10 1", false},
      {"(CheckFire 5 5 1", true},  {"(CheckFire 6 5 0", true},
  };
  for (auto k : cases) {
    auto& c = make({k.line, "Pause 77", ")", "Pause 99"});
    w.tick();
    EXPECT_EQ(c.timer, (k.holds ? 77 : 99) - 1) << k.line;
    // Ends only this row's captive. Clearing all objects as other tests do would also take the
    // flame, which the "CheckFire" rows still need.
    w.send(c, msg_hit, hit_remove);
  }
}

TEST_F(Captive, LiftedIsSetByTheLiftAndForgotten) {
  auto& c = make({"<Lifted 0", "Pause 1", ">", "ForgetLift", "Pause 500"});
  w.run(5);
  // Until the lift message comes, the loop keeps starting one-tick pauses, so a timer of at most 1
  // shows that the captive has not got past it.
  EXPECT_LE(c.timer, 1);
  EXPECT_EQ(w.send(c, msg_lift, -0x10000), 1);   // a ride up
  EXPECT_EQ(c.lifted, 1);
  EXPECT_EQ(c.state, ride_up);
  w.run_until([&] { return c.state == captive_pause && c.timer > 100; }, 200);
  EXPECT_EQ(c.lifted, 0);
}

// ---- builders and levers

TEST_F(Captive, HandAndHandOff) {
  auto& c = make({"Hand 3 4 2", "Pause 5", "HandOff 3 4", "Pause 500"});
  w.tick();
  auto hands = kit::test_world::objects_of_kind(kind_hint_hand);
  ASSERT_EQ(hands.size(), 1u);
  EXPECT_EQ(kit::test_world::cell_of(*hands[0]), (kit::cell{3, 4}));
  w.run_until([&] { return c.timer > 100; }, 100);
  w.tick();
  EXPECT_EQ(kit::test_world::objects_of_kind(kind_hint_hand).size(), 0u);
}

TEST_F(Captive, PullsTheLeverOnItsCell) {
  // The answer to msg_open decides whether the lever moves, and the answer to the query picks the
  // pull or the pull back. A refusal holds the captive at the word, unless "PushLever 1" makes the
  // lever optional.
  struct { intptr_t opens, pulled; int optional; uint8_t state; bool advances; } cases[] = {
      {1, 1, 0, captive_pull, true}, {1, 0, 0, captive_pull_back, true},
      {0, 0, 0, captive_pause, false}, {0, 0, 1, captive_pause, true},
  };
  for (auto k : cases) {
    clear_men();
    lever_list.clear();
    auto& lv = w.add<kit::test_object>(cx, row);
    // Captures the row by value, because the lever stays in the object table after this pass of
    // the loop and lives until the next clear_men.
    lv.on_message = [k](kit::test_object&, uint8_t type, intptr_t) -> intptr_t {
      return type == msg_open ? k.opens : type == msg_query ? k.pulled : 0;
    };
    lever_list.add(&lv);
    auto& c = make({k.optional ? "PushLever 1" : "PushLever", "Pause 500"});
    w.tick();
    if (k.state != captive_pause) {
      EXPECT_EQ(c.state, k.state);
    }
    w.run(40);
    EXPECT_EQ(c.state == captive_pause && c.moving, k.advances) << k.opens << k.optional;
  }
}

// ---- balloons

TEST_F(Captive, GrabsBalloonsAboveAndDropsThemToWalk) {
  auto& b = w.add<balloons>(cx, row - 1, 2);
  balloons_list.add(&b);
  b.move_speed = 0x9000;
  auto& c = make({"Baloon", "Baloon 2", "Walk 2"});
  w.tick();
  EXPECT_EQ(c.balloons_held, &b);
  EXPECT_EQ(b.rider, &c);
  EXPECT_EQ(c.state, pushed_up);
  EXPECT_EQ(c.last_state, pushed_up);
  w.run_until([&] { return !c.moving; }, 200);
  w.tick();   // steered up-right
  EXPECT_EQ(c.state, hop_right);
  // While the captive hangs on the balloons, last_state stays pushed_up whichever way they are
  // steered; only state shows the hop to the right.
  EXPECT_EQ(c.last_state, pushed_up);
  w.run_until([&] { return !c.moving; }, 200);
  int x = c.cell_x;
  // The tick that lets go does not also walk: the column is unchanged and the captive falls first.
  // It goes one cell to the right only after that.
  w.tick();   // "Walk" lets go first and falls
  EXPECT_EQ(c.balloons_held, nullptr);
  EXPECT_EQ(c.cell_x, x);
  w.run_until([&] { return c.cell_x == x + 1; }, 500);
  EXPECT_EQ(c.cell_x, x + 1);
}

// ---- contacts and deaths

TEST_F(Captive, AFlameBurnsItAway) {
  auto& c = make({"Pause 1000"});
  auto& flame = w.add<kit::test_object>(cx, row, kind_deadly);
  flame.on_message = [](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
    return type == msg_query && arg == query_flame ? 1 : 0;
  };
  w.tick();
  EXPECT_EQ(c.state, captive_burning);
  EXPECT_EQ(c.kind, kind_inert);
  EXPECT_EQ(w.samples().count(sample_fire), 1);
  int ticks = w.run_until([&] { return gone(c); }, 200);
  // The animation takes 26 ticks: 25 steps of 26214 make 655350, just short of ten frames at 65536
  // each. The tick of the contact is the first of them, which leaves 25 here.
  EXPECT_EQ(ticks, 25);
}

TEST_F(Captive, DeadlyContactsByTheirAnswer) {
  // An answer of 1 burns and 3 throws. With 0 or 2 the contact does nothing, so the captive
  // carries on with its block and steps left in the same tick.
  struct { intptr_t answer; uint8_t state; } cases[] = {{1, captive_burning}, {3, fly_off}, {0, 0}, {2, 0}};
  for (auto k : cases) {
    clear_men();
    auto& c = make({"Walk 0"});
    auto& deadly = w.add<kit::test_object>(cx, row, kind_deadly);
    deadly.on_message = [k](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
      return type == msg_query && arg == query_flame ? k.answer : 0;
    };
    w.tick();
    if (k.state) {
      EXPECT_EQ(c.state, k.state) << k.answer;
    } else {
      EXPECT_EQ(c.kind, kind_captive) << k.answer;
      EXPECT_EQ(c.state, step_left) << k.answer;
    }
  }
}

TEST_F(Captive, AnswersItsQuestions) {
  w.add<cage>(cx + 2, row);
  auto& free = make({"Pause 500"});
  auto& caged = w.add<captive>(cx + 2, row, 0);
  w.tick();
  // The captive in the cage does not block the way but still counts as a body. Each call to free
  // it is answered with 1 while it is caged, so player 1, asking after player 0, is the one
  // remembered.
  struct { intptr_t arg, free_answer, caged_answer; } cases[] = {
      {query_blocks_move, 1, 0}, {query_counts_inside, 1, 0}, {query_body, 1, 1}, {query_sets_off, 1, 1},
          {query_blocks_cell, 0, 0},
      {query_free_by_player0, 0, 1}, {query_free_by_player0 + 1, 0, 1},
  };
  for (auto k : cases) {
    EXPECT_EQ(w.send(free, msg_query, k.arg), k.free_answer) << k.arg;
    EXPECT_EQ(w.send(caged, msg_query, k.arg), k.caged_answer) << k.arg;
  }
  EXPECT_EQ(caged.freeing_player, 1);   // the last call
}

// The report hook takes a plain function pointer, so the lambda cannot capture anything and has to
// write to a variable outside the test.
std::vector<std::string> order_reports;

// Words that only read on, with none that acts, are read one pass over the
// block a tick: each "Hand" once, and the tick goes on.
TEST_F(Captive, ABlockWithoutAnActionIsReadOncePerTick) {
  order_reports.clear();
  world::order_report_fn before = set_order_report([](const char* t) { order_reports.push_back(t); });
  for (auto body : {std::initializer_list<std::string_view>{"Hand 5 5 0", "1"},
                    std::initializer_list<std::string_view>{"Hand 5 5 0", "<Lifted 0", "1", ">"}}) {
    SCOPED_TRACE(body.size());
    clear_men();
    auto& c = make(body);
    for (int t = 1; t <= 3; ++t) {
      w.tick();
      // The plain block starts over on each tick and adds a hand every time, so there are t of
      // them. In the longer block the loop never ends, the reader stays inside it, and "Hand" is
      // read just once.
      EXPECT_EQ(kit::test_world::objects_of_kind(kind_hint_hand).size(), body.size() == 2 ? size_t(t) : 1u);
    }
    EXPECT_FALSE(c.moving);
  }
  EXPECT_TRUE(order_reports.empty());
  set_order_report(before);
}

TEST_F(Captive, HitsByArgument) {
  // The pipe flow is answered with 0 and still leaves the captive inert. After either hit a
  // further throw therefore finds nothing to act on and is answered with 0.
  struct { intptr_t arg, answer; uint8_t state; uint8_t kind; } cases[] = {
      {hit_throw, 1, fly_off, kind_inert}, {hit_pipe_flow, 0, 0, kind_inert},
  };
  for (auto k : cases) {
    auto& c = make({});
    EXPECT_EQ(w.send(c, msg_hit, k.arg), k.answer);
    if (k.state) {
      EXPECT_EQ(c.state, k.state);
    }
    EXPECT_EQ(c.kind, k.kind);
    EXPECT_EQ(w.send(c, msg_hit, hit_throw), 0);
  }
}

TEST_F(Captive, IdlesFacingItsLastWay) {
  map_with({{cx - 1, row, wall}});
  auto& c = make({"Look 0", "Walk 0"});
  w.tick();
  EXPECT_EQ(c.direction, 0);
  const int first = w.scene().group_first(4) + 675;
  // Each picture lasts 10 ticks. Ticks 1 to 10 show the first, so tick 11 shows the second. A
  // cycle of 22 steps is 220 ticks, so tick 221 is back at the first and tick 231 at the second.
  w.run(10);
  EXPECT_EQ(w.sprite_of(c).mask, first + 1);
  w.run(210);   // one cycle of 22 steps later the first frame again
  EXPECT_EQ(w.sprite_of(c).mask, first);
  w.run(10);
  EXPECT_EQ(w.sprite_of(c).mask, first + 1);
}

}  // namespace
