/*
 * Drives hanging blocks and rolling boulders through small hand-made levels and checks their
 * state, position, cell codes, sprites and sounds tick by tick. A test defines tile codes and a
 * map, adds objects, sets them off by a message or by placing a figure, then runs ticks until a
 * state is reached. Figures made by walker() have their messages recorded, and hits() counts them
 * afterwards. The map is read through the global current_map, so the codes an object writes into
 * its cells can be checked beside its own fields. Tests with a real player also share the walking
 * variable, which their fixture resets.
 */
#include "world/boulder.h"
#include "world/loose_block.h"

#include "tests/kit/headless_panel.h"
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/player.h"
#include "world/push_block.h"
#include "world/samples.h"
#include "world/transport.h"

#include <gtest/gtest.h>

namespace {

using namespace world;
using kit::cell;

constexpr int group3 = 300, group5 = 500;   // first masks in the kit's scene
// These codes belong to the tests: what a cell does comes from the flags a world passes to
// define(), so a code used in a map needs its definition there.
constexpr uint8_t ground = 1, wall = 2, plain = 3, ladder = 4;

using figure = kit::recording<kit::test_object>;

// A figure that sets blocks off (query_sets_off) and can be crushed (query_body).
figure& walker(kit::test_world& w, int x, int y, intptr_t crushable = 1) {
  auto& f = w.add<figure>(x, y);
  // The handler copies crushable because it runs long after walker() has returned. A query gets 1
  // for query_sets_off, and for query_body when crushable is not zero; a msg_hit also gets 1, and
  // the rest get 0.
  f.on_message = [crushable](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
    if (type == msg_query) return arg == query_sets_off || (arg == query_body && crushable);
    return type == msg_hit;
  };
  return f;
}

// Each comparison adds 0 or 1. Type and argument must both match, so a hit with hit_crush and a
// hit with argument 0 are counted apart.
int hits(const kit::test_world& w, const void* o, intptr_t arg) {
  int n = 0;
  for (const kit::received& m : w.messages(o)) n += m.type == msg_hit && m.arg == arg;
  return n;
}

// ---- loose block

struct block_world {
  kit::test_world w;
  // Floor under row 12; the block hangs in row 5, column 10.
  block_world() {
    w.define(ground, cell_solid | cell_floor);
    // plain has no flags, yet its code differs from 0. That lets a test tell a block that puts the
    // old code back from one that merely clears its cell.
    w.define(plain, 0);
    w.map(fixtures::jlev_writer().row(13, 0, 36, ground).row(5, 9, 11, plain));
  }
};

TEST(LooseBlock, HangsEighteenPixelsUpAndMarksItsCell) {
  block_world b;
  auto& l = b.w.add<loose_block>(10, 5);
  EXPECT_EQ(l.saved_cell, plain);
  EXPECT_EQ(cell_code_at(current_map, 10, 5), loose_block_hang_code);
  EXPECT_EQ(b.w.pixel_of(l), (cell{resting_x(10), resting_y(5) - 18}));
  EXPECT_EQ(l.depth, 0);
  const sprite_record& r = b.w.sprite_of(l);
  EXPECT_EQ(r.mask, group3 + 77);
  EXPECT_EQ(r.y, resting_y(5) - 18);
  EXPECT_EQ(r.z, (resting_x(10) + 612 - resting_y(5) + 18) * 16);
  // hit_remove is sent with each message type from msg_hit to msg_raise. An answer of 0 each time
  // and an object count still at 1 show that a hanging block cannot be removed this way.
  for (uint8_t type = msg_hit; type <= msg_raise; ++type) EXPECT_EQ(b.w.send(l, type, hit_remove), 0);
  EXPECT_EQ(kit::test_world::object_count(), 1);
}

TEST(LooseBlock, OnlyAFigureThatAnswersSetsItOff) {
  block_world b;
  auto& l = b.w.add<loose_block>(10, 5);
  auto& stone = b.w.add<kit::test_object>(10, 5);   // answers 0 to query_sets_off
  // 10 pixels above the resting height is 8 pixels below the block, which hangs at 18. As y is
  // written directly, sprite_sync() has to bring the sprite along.
  stone.y = fix(resting_y(5) - 10);
  sprite_sync(stone);
  // A hundred ticks is twice the shaking time and more, so a block wrongly set off by the silent
  // object would have left state 0 by now.
  b.w.run(100);
  EXPECT_EQ(l.state, 0);
  stone.on_message = [](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
    return type == msg_query && arg == query_sets_off;
  };
  b.w.tick();
  EXPECT_EQ(l.state, 20);
  // It shakes 48 ticks before it falls, drawn off its place now and then.
  b.w.run(47);
  EXPECT_EQ(l.state, 20);
  EXPECT_EQ(b.w.pixel_of(l), (cell{resting_x(10), resting_y(5) - 18}));
  b.w.tick();
  EXPECT_EQ(l.state, fall);
  // 0x1CCCC is 1.8 in 16.16 fixed point: the fall begins at 1.8 pixels a tick, not from rest.
  EXPECT_EQ(l.move_speed, 0x1CCCC);
  EXPECT_EQ(b.w.cell_of(l), (cell{10, 5}));
}

TEST(LooseBlock, FallsCrushingEveryoneBelowAndBreaksOnTheFloor) {
  block_world b;
  auto& l = b.w.add<loose_block>(10, 5);
  auto& setter = walker(b.w, 10, 5);
  setter.y = fix(resting_y(5) - 10);
  sprite_sync(setter);
  auto& below = walker(b.w, 10, 12);
  // The last argument makes this figure answer 0 to query_body. It shares the cell with the
  // crushable one, so the answer alone decides who is hit.
  auto& spared = walker(b.w, 10, 12, 0);
  // One tick sets the block off and 48 more are spent shaking.
  b.w.run(1 + 48);
  ASSERT_EQ(l.state, fall);
  // The block keeps its mark on the hanging cell for three ticks of falling. On the fourth it
  // gives back the saved code, so the cell stays blocked until the block is on its way.
  b.w.run(3);
  EXPECT_EQ(cell_code_at(current_map, 10, 5), loose_block_hang_code);
  b.w.tick();
  EXPECT_EQ(cell_code_at(current_map, 10, 5), plain);
  b.w.run_until([&] { return l.state != fall; }, 200);
  EXPECT_EQ(l.state, 35);
  EXPECT_EQ(b.w.cell_of(l), (cell{10, 12}));
  EXPECT_GE(hits(b.w, &setter, hit_crush), 1);
  EXPECT_GE(hits(b.w, &below, hit_crush), 1);
  EXPECT_EQ(hits(b.w, &spared, hit_crush), 0);
  // It lands at 5.0 px a tick: volume 20.
  ASSERT_EQ(b.w.samples().count(sample_sphere), 1);
  EXPECT_EQ(b.w.samples().played().back().volume, 20);
}

TEST(LooseBlock, PiecesJumpLeftThenDropOutOfTheLevel) {
  block_world b;
  auto& l = b.w.add<loose_block>(10, 11);
  auto& setter = walker(b.w, 10, 11);
  setter.y = fix(resting_y(11) - 10);
  sprite_sync(setter);
  b.w.run_until([&] { return l.state == 35; }, 200);
  int x0 = pixels(l.x), y0 = pixels(l.y);
  EXPECT_EQ(y0, resting_y(12));
  // The first tick after landing already moves the piece one pixel left and upwards, and lowers
  // its depth to -3.
  b.w.tick();
  EXPECT_EQ(pixels(l.x), x0 - 1);
  EXPECT_LT(l.y, fix(y0));
  EXPECT_EQ(l.depth, -3);
  b.w.run_until([&] { return l.state == 36; }, 20);
  EXPECT_EQ(l.timer < 0x8000, true);
  std::vector<int> masks;
  int slot = kit::test_world::slot_of(l);
  // Only the address is compared here, because the tick that ends the fall also deletes the block.
  // The mask is therefore read before each tick, while l still exists.
  while (world::man_at(slot) == &l) {
    masks.push_back(b.w.sprite_of(l).mask);
    b.w.tick();
  }
  for (int m : masks) {
    EXPECT_GE(m, group3 + 78);
    EXPECT_LE(m, group3 + 80);
  }
  EXPECT_EQ(masks.back(), group3 + 80);
  EXPECT_EQ(kit::test_world::object_count(), 1);
}

TEST(LooseBlock, WithoutAFloorItFallsOutOfTheLevel) {
  kit::test_world w;
  auto& l = w.add<loose_block>(10, 3);
  auto& setter = walker(w, 10, 3);
  setter.y = fix(resting_y(3) - 10);
  sprite_sync(setter);
  int slot = kit::test_world::slot_of(l);
  // Nothing is defined or mapped, so there is no floor to land on. The slot must end up empty, not
  // merely hold another object, and no landing sound may have been played.
  w.run_until([&] { return world::man_at(slot) != &l; }, 500);
  EXPECT_EQ(world::man_at(slot), nullptr);
  EXPECT_EQ(w.samples().count(sample_sphere), 0);
}

// A real player walks on the floor under a block hanging in row 5, or along
// a ledge in its row up to it.
control_bits walking = 0;
// The control source is a plain function with no link to the fixture, so the pressed keys are
// passed to it through the global above.
control_bits walk_controls(int) { return walking; }

struct LooseBlockAndPlayer : ::testing::Test {
  kit::headless_panel panels;   // outlives the world, whose end deletes the player
  kit::test_world w;
  void SetUp() override {
    w.define(ground, cell_solid | cell_floor);
    // The lower floor is for walking under the block. The ledge in row 6 ends at column 8, two
    // columns short of the block in column 10, and carries a player in row 5.
    w.map(fixtures::jlev_writer().row(13, 0, 36, ground).row(6, 2, 8, ground));
    set_player_controls_source(walk_controls);
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so the source is gone before the world
    // deletes its player. Clearing walking keeps the next test from starting with a key held down.
    set_player_controls_source(nullptr);
    walking = 0;
  }
  player& arrive(int x, int y) {
    player& p = w.add<player>(x, y, 0);
    EXPECT_EQ(w.send(p, msg_nudge, 10000), 1);
    return p;
  }
  // Walks right until the player stands on column x.
  void walk_to(player& p, int x) {
    // The key is released as soon as the column is reached, or after 600 ticks if it never is. The
    // helper reports no failure itself; the checks that follow in the test have to show it.
    walking = control_right;
    w.run_until([&] { return p.cell_x == x; }, 600);
    walking = 0;
  }
};

TEST_F(LooseBlockAndPlayer, APlayerWalkingUnderItSetsItOffAndIsCrushed) {
  auto& l = w.add<loose_block>(10, 5);
  player& p = arrive(6, 12);
  walk_to(p, 9);
  w.run(3);
  EXPECT_NE(l.state, 20);   // a cell before it: not yet
  walk_to(p, 10);
  w.tick();
  EXPECT_EQ(l.state, 20);
  w.run_until([&] { return l.state != 20 && l.state != fall; }, 300);
  // Both outcomes count, since the player may still be in its crushed state or may already have
  // gone inactive when the block lands.
  EXPECT_TRUE(p.state == crushed || !p.active) << int(p.state);   // crushed where it stood
}

TEST_F(LooseBlockAndPlayer, APlayerWalkingUpToItAlongItsRowSetsItOff) {
  auto& l = w.add<loose_block>(10, 5);
  w.define(254, cell_solid | cell_floor);   // the block's cell stops the player
  player& p = arrive(4, 5);
  walk_to(p, 8);
  w.run(3);
  EXPECT_NE(l.state, 20);
  walk_to(p, 9);
  w.tick();
  EXPECT_EQ(l.state, 20);
}

// ---- boulder

uint8_t code(int x, int y) { return cell_code_at(current_map, x, y); }

// Floor under row 12 from column 2 to 30, walls in columns 1 and 25 of row 12.
struct stone_world {
  kit::test_world w;
  // The floor and walls are added to the writer passed in, so a test names just the extra cells it
  // needs. The codes are defined before the map is loaded.
  explicit stone_world(fixtures::jlev_writer map = fixtures::jlev_writer()) {
    w.define(ground, cell_solid | cell_floor);
    w.define(wall, cell_solid);
    w.define(plain, 0);
    w.define(ladder, cell_ladder);
    w.occupation_flags();
    w.map(map.row(13, 2, 30, ground).cell(1, 12, wall).cell(25, 12, wall));
  }
  boulder& stone(int x, int y = 12) { return w.add<boulder>(x, y); }
  // Runs until the boulder rests (not moving and in a resting state).
  int settle(boulder& b, int limit = 2000) {
    // State 53 is excluded because a boulder waiting on a blocked transport also stands still, but
    // will leave by itself once a side is free.
    return w.run_until([&] { return !b.moving && b.state != 53; }, limit);
  }
};

TEST(Boulder, RestsOnItsCellMarkingIt) {
  stone_world s(fixtures::jlev_writer().cell(5, 12, plain).cell(6, 12, ladder));
  auto& b = s.stone(5);
  auto& c = s.stone(6);
  EXPECT_EQ(b.kind, kind_boulder);
  EXPECT_EQ(b.depth, 8);
  EXPECT_EQ(pushable_list.at(0), &b);
  EXPECT_EQ(pushable_list.at(1), &c);
  EXPECT_EQ(b.saved_cell, plain);
  // The resting mark depends on what lies beneath: 248 over a plain cell, 247 over a ladder. The
  // covered code itself is kept in saved_cell.
  EXPECT_EQ(code(5, 12), 248);
  EXPECT_EQ(c.saved_cell, ladder);
  EXPECT_EQ(code(6, 12), 247);
  EXPECT_EQ(s.w.sprite_of(b).mask, group5 + 13);
  s.w.run(50);
  EXPECT_EQ(s.w.cell_of(b), (cell{5, 12}));
  EXPECT_EQ(code(5, 12), 248);
}

TEST(Boulder, AnswersItsQuestions) {
  stone_world s(fixtures::jlev_writer().cell(5, 12, plain));
  auto& b = s.stone(5);
  struct { intptr_t arg, answer; } table[] = {
      {1, 1}, {-1, 1}, {query_blocks_move, 1}, {query_blocks_cell, 1}, {query_body, 1},
          {query_opens_doors, 1}, {query_sets_off, 1}, {10001, plain}, {12345, 0}};
  // 1 and -1 ask whether the boulder can go right or left, and 10001 returns the saved cell code.
  // The table has to run first, because the two questions at the end change that code.
  for (auto t : table) EXPECT_EQ(s.w.send(b, msg_query, t.arg), t.answer) << t.arg;
  auto& w2 = s.stone(2);   // the wall of column 1 is on its left
  EXPECT_EQ(s.w.send(w2, msg_query, -1), 0);
  EXPECT_EQ(s.w.send(w2, msg_query, 1), 1);
  // Although sent as queries, 10500 and 10501 change the boulder: each replaces saved_cell and the
  // mark in the map. After 10500 they are 249 and 247, after 10501 they are 247 and 253.
  EXPECT_EQ(s.w.send(b, msg_query, 10500), 1);
  EXPECT_EQ(b.saved_cell, 249);
  EXPECT_EQ(code(5, 12), 247);
  EXPECT_EQ(s.w.send(b, msg_query, 10501), 1);
  EXPECT_EQ(b.saved_cell, 247);
  EXPECT_EQ(code(5, 12), 253);
}

TEST(Boulder, CrushedFromAboveItGivesWayAndSinksOutOfTheLevel) {
  stone_world s(fixtures::jlev_writer().cell(5, 12, plain));
  auto& b = s.stone(5);
  EXPECT_EQ(s.w.send(b, msg_hit, hit_crush), answer_boulder_gives_way);
  EXPECT_EQ(code(5, 12), plain);
  EXPECT_EQ(b.state, sink);
  EXPECT_EQ(b.kind, kind_inert);
  // Out of play it is only crushable.
  EXPECT_EQ(s.w.send(b, msg_query, query_body), 1);
  EXPECT_EQ(s.w.send(b, msg_query, query_blocks_cell), 0);
  EXPECT_EQ(s.w.send(b, msg_nudge, 1), 0);
  s.w.run_until([&] { return !b.active; }, 500);
  // An ended boulder stays in memory with active cleared and its sprite set to -1, so its fields
  // can still be read. A finished loose block, by contrast, leaves its slot.
  EXPECT_FALSE(b.active);
  EXPECT_GE(pixels(b.y), 600);
  EXPECT_EQ(b.sprite, -1);
}

TEST(Boulder, OneNudgeKeepsItRollingAcceleratingUntilAWall) {
  stone_world s;
  auto& b = s.stone(5);
  // Read before the nudge, because the boulder claims the next cell at once: 246 marks it while
  // the boulder moves, and the old code goes to saved_cell.
  uint8_t under = code(6, 12);
  EXPECT_EQ(s.w.send(b, msg_nudge, 1), 1);
  EXPECT_EQ(code(5, 12), 0);
  EXPECT_EQ(code(6, 12), 246);
  EXPECT_EQ(b.saved_cell, under);
  EXPECT_EQ(s.w.samples().played().back().slot, sample_movecell);
  EXPECT_EQ(s.w.samples().played().back().volume, 32);
  int32_t top = 0;
  // The condition also collects the highest speed, as it is evaluated between ticks. Reading the
  // speed after the loop would come too late, when the boulder has already hit the wall.
  s.w.run_until([&] {
    top = std::max(top, b.speed);
    return b.state == 19;
  }, 2000);
  EXPECT_EQ(b.state, 19);   // the bump against the wall
  EXPECT_EQ(s.w.cell_of(b), (cell{24, 12}));
  EXPECT_GE(top, 0x1C000);
  // Rolling adds 0xA3D, or 0.04, a tick until the speed reaches 0x1C000, or 1.75. The last
  // addition may overshoot, but by less than one full step.
  EXPECT_LT(top, 0x1C000 + 0xA3D);
  s.settle(b);
  EXPECT_EQ(s.w.pixel_of(b), (cell{resting_x(24), resting_y(12)}));
  EXPECT_EQ(s.w.sprite_of(b).mask, group5 + 13);
  EXPECT_EQ(code(24, 12), 248);
  for (int x = 5; x < 24; ++x) EXPECT_EQ(code(x, 12), 0) << x;
}

TEST(Boulder, AnObjectInTheWayStopsIt) {
  stone_world s;
  auto& b = s.stone(5);
  auto& block = s.w.add<kit::test_object>(9, 12);   // answers query_blocks_move
  s.w.send(b, msg_nudge, 1);
  s.settle(b);
  EXPECT_EQ(s.w.cell_of(b), (cell{8, 12}));
  EXPECT_EQ(s.w.cell_of(block), (cell{9, 12}));
}

TEST(Boulder, RollingIntoARestingBoulderBumpsAndSetsItGoingSlowly) {
  stone_world s;
  auto& a = s.stone(5);
  auto& b = s.stone(8);
  s.w.send(a, msg_nudge, 1);
  s.w.run_until([&] { return b.moving != 0; }, 500);
  // The roller stops in column 7, one short of the boulder it hits. It does not take over the
  // cell, because the other one leaves only after the bump.
  EXPECT_EQ(s.w.cell_of(a), (cell{7, 12}));
  EXPECT_EQ(a.state, 19);
  EXPECT_EQ(b.state, step_right);
  EXPECT_EQ(b.speed, 0x8000 + 0xA3D);   // set to 0.5, then its own first tick of rolling
  s.settle(a);
  EXPECT_EQ(s.w.cell_of(a), (cell{7, 12}));
  s.settle(b);
  EXPECT_EQ(s.w.cell_of(b), (cell{24, 12}));
}

TEST(Boulder, ARowOfBouldersPassesTheNudgeOn) {
  stone_world s;
  auto& a = s.stone(5);
  auto& b = s.stone(6);
  auto& c = s.stone(7);
  // The answer tells the outcomes apart: 1 when the boulder itself rolls, 2 when it passes the
  // nudge to a neighbour, 0 when nothing can move. Here the first two only bump and the third
  // rolls.
  EXPECT_EQ(s.w.send(a, msg_nudge, 1), 2);
  EXPECT_EQ(a.state, 19);
  EXPECT_EQ(b.state, 19);
  EXPECT_EQ(c.state, step_right);
  EXPECT_EQ(s.w.cell_of(a), (cell{5, 12}));
  EXPECT_EQ(s.w.cell_of(b), (cell{6, 12}));
  // Against the wall nothing moves.
  auto& d = s.stone(2);
  EXPECT_EQ(s.w.send(d, msg_nudge, -1), 0);
}

TEST(Boulder, RollsOverAnEdgeAlongAQuarterCircleAndFallsOn) {
  // The floor ends after column 30; row 20 has a floor from column 28.
  stone_world s(fixtures::jlev_writer().row(21, 28, 36, ground));
  auto& b = s.stone(30);
  s.w.send(b, msg_nudge, 1);
  EXPECT_EQ(b.state, 10);
  // The boulder belongs to the new cell as soon as it tips over, while its picture still has the
  // whole curve to travel.
  EXPECT_EQ(s.w.cell_of(b), (cell{31, 13}));
  EXPECT_EQ(code(31, 13), 246);
  // The path stays on the circle round the new cell's top-left corner.
  while (b.state == 10 && b.moving) {
    double dx = (b.x - fix(resting_x(31) - 20)) / 65536.0, dy = (fix(resting_y(13)) - b.y) / 65536.0;
    // A cell is 20 by 24 pixels, so the distances are scaled by 400 and 576. At the start dx is 0
    // and dy 24, giving 576 / 576 = 1; at the end dx is 20 and dy 0, giving 400 / 400 = 1.
    double r = dx * dx / 400 + dy * dy / 576;
    EXPECT_NEAR(r, 1.0, 0.02);
    s.w.tick();
  }
  s.w.run_until([&] { return b.state == 17; }, 500);
  EXPECT_EQ(s.w.cell_of(b), (cell{31, 20}));
  EXPECT_EQ(s.w.samples().count(sample_sphere), 1);
  for (int y = 13; y < 20; ++y) EXPECT_EQ(code(31, y), 0) << y;
  std::vector<int> masks;
  while (b.moving) {
    s.w.tick();
    masks.push_back(s.w.sprite_of(b).mask - group5);
  }
  // Landing takes eleven ticks: four masks in, four out in reverse, then the resting mask 13 three
  // times. The cell gets its resting mark one tick later.
  EXPECT_EQ(masks, (std::vector<int>{1, 2, 3, 4, 4, 3, 2, 1, 13, 13, 13}));
  s.w.tick();
  EXPECT_EQ(code(31, 20), 248);
}

TEST(Boulder, FallingOntoABoulderBothCrumble) {
  stone_world s;
  auto& lower = s.stone(10);
  auto& upper = s.stone(10, 3);
  // Either state may be seen first: 36 is the upper boulder still dropping as it breaks up, and 20
  // is its crumbled end state.
  s.w.run_until([&] { return upper.state == 20 || upper.state == 36; }, 500);
  EXPECT_EQ(lower.state, 20);
  EXPECT_EQ(lower.kind, kind_inert);
  EXPECT_EQ(code(10, 12), 254);
  EXPECT_EQ(upper.state, 36);
  s.w.run_until([&] { return !upper.moving && !lower.moving; }, 500);
  EXPECT_EQ(upper.state, 20);
  EXPECT_EQ(upper.kind, kind_inert);
  EXPECT_LE(pixels(upper.y), 12 * 24 + 20);
  EXPECT_TRUE(upper.active);
  EXPECT_TRUE(lower.active);
  for (int y = 3; y < 12; ++y) EXPECT_EQ(code(10, y), 0) << y;
}

TEST(Boulder, FallsOutOfTheLevelThroughTheBottomRow) {
  stone_world s;
  // Column 33 lies beyond the floor, which ends at column 30, so nothing stops the fall before row
  // 23.
  auto& b = s.stone(33, 3);
  s.w.run_until([&] { return !b.active; }, 1000);
  EXPECT_FALSE(b.active);
  EXPECT_EQ(b.kind, kind_inert);
  EXPECT_EQ(b.sprite, -1);
  EXPECT_EQ(b.cell_y, 23);
}

TEST(Boulder, AFigureComingDownOntoItMakesItSink) {
  stone_world s;
  auto& b = s.stone(10);
  auto& f = walker(s.w, 10, 11);
  set_state(f, fall);
  // The figure is put in its falling state 8 pixels above the boulder's resting height, so a
  // single tick is enough for the contact.
  f.y = fix(resting_y(12) - 8);
  sprite_sync(f);
  s.w.tick();
  EXPECT_EQ(b.state, sink);
  EXPECT_EQ(b.kind, kind_inert);
}

TEST(Boulder, PushedItRollsOnAndCrushesWhatItRollsOver) {
  stone_world s;
  auto& b = s.stone(5);
  EXPECT_EQ(s.w.send(b, msg_push, 0x10000), 1);
  EXPECT_EQ(b.state, pushed_right);
  EXPECT_EQ(code(5, 12), 0);
  EXPECT_EQ(code(6, 12), 246);
  s.w.run_until([&] { return !b.moving; }, 100);
  EXPECT_EQ(code(6, 12), 248);
  // A push while it rolls is refused.
  s.w.send(b, msg_nudge, -1);
  // The nudge has set the boulder rolling by itself, and in that state msg_push gets 0. A push
  // during an earlier push is accepted, as ASecondPushEndsTheFirst shows.
  EXPECT_EQ(s.w.send(b, msg_push, 0x10000), 0);
}

struct transport_world : stone_world {
  transport_world()
      : stone_world(fixtures::jlev_writer()) {
    // Each of the two orders names the other's number, so the pads lead to each other. The tests
    // add the pad at column 5 first and the one at 20 second.
    w.orders("38 0\n{\nTransport 1\n}\n38 1\n{\nTransport 0\n}\n");
  }
};

TEST(Boulder, ArrivingByTransportItRollsOffTheWayItCame) {
  transport_world s;
  auto& t0 = s.w.add<transport>(5, 12);
  auto& t1 = s.w.add<transport>(20, 12);
  (void)t0;
  (void)t1;
  auto& b = s.stone(4);
  s.w.send(b, msg_nudge, 1);
  s.w.run_until([&] { return b.state == teleport; }, 200);
  ASSERT_EQ(b.state, teleport);
  // In flight the boulder is inert, so it does not count as a boulder until it arrives; its kind
  // is then restored and it goes on to the right.
  EXPECT_EQ(b.kind, kind_inert);
  s.w.run_until([&] { return b.state != teleport; }, 500);
  EXPECT_EQ(b.kind, kind_boulder);
  EXPECT_EQ(b.state, step_right);
  s.w.run_until([&] { return b.state == 19; }, 500);
  EXPECT_EQ(s.w.cell_of(b), (cell{24, 12}));
}

TEST(Boulder, BlockedOnBothSidesItWaitsOnTheTransport) {
  transport_world s;
  s.w.add<transport>(5, 12);
  s.w.add<transport>(20, 12);
  auto& b = s.stone(4);
  auto& left = s.w.add<kit::test_object>(19, 12);
  auto& right = s.w.add<kit::test_object>(21, 12);
  s.w.send(b, msg_nudge, 1);
  s.w.run_until([&] { return b.state == 53; }, 800);
  ASSERT_EQ(b.state, 53);
  EXPECT_EQ(s.w.cell_of(b), (cell{20, 12}));
  EXPECT_EQ(code(20, 12), 248);
  s.w.run(30);
  EXPECT_EQ(b.state, 53);
  left.kind = 1;
  left.on_message = [](kit::test_object&, uint8_t, intptr_t) -> intptr_t { return 0; };
  // The way out is tested again while waiting, so one tick after the left object stops blocking
  // the boulder leaves. The right one still blocks, which forces the direction.
  s.w.tick();
  EXPECT_EQ(b.state, step_left);
  (void)right;
}

// It arrives on the pad at 20 and rolls on over the pad beside it at 21.
TEST(Boulder, ArrivedByTransportItRollsOverTheNextPadWithoutFlyingAgain) {
  transport_world s;
  s.w.add<transport>(5, 12);
  s.w.add<transport>(20, 12);
  s.w.add<transport>(21, 12);
  auto& b = s.stone(4);
  s.w.send(b, msg_nudge, 1);
  s.w.run_until([&] { return b.state == 19; }, 1500);   // the bump against the wall
  EXPECT_EQ(b.state, 19);
  EXPECT_EQ(s.w.cell_of(b), (cell{24, 12}));
  // One teleport sound means one flight: the boulder crossed the pad at 21 without being carried
  // off. It also put that pad's cell code back after passing.
  EXPECT_EQ(s.w.samples().count(sample_teleport), 1);
  EXPECT_EQ(b.partner, 255);
  EXPECT_EQ(code(21, 12), transport_cell_code);
}

TEST(Boulder, HitsByArgument) {
  struct {
    intptr_t arg, answer;
    uint8_t state;
    int cell_y;
    uint8_t cell_code;
  } table[] = {
      {1, 1, 20, 13, 254},        // crumbles in place
      {2, 1, 36, 13, plain},      // drops into the cell below
      {hit_crush, answer_boulder_gives_way, sink, 13, plain},
      {7, 1, sink, 13, plain},
      {hit_remove, 1, sink, 13, plain},
  };
  // Every row gets a fresh world, because a hit takes the boulder out of play. cell_y is 13 each
  // time although the stone stood in row 12; row 12 gets plain back, except after argument 1,
  // which leaves 254.
  for (auto t : table) {
    stone_world s(fixtures::jlev_writer().cell(5, 12, plain));
    auto& b = s.stone(5);
    EXPECT_EQ(s.w.send(b, msg_hit, t.arg), t.answer) << t.arg;
    EXPECT_EQ(b.state, t.state) << t.arg;
    EXPECT_EQ(b.cell_y, t.cell_y) << t.arg;
    EXPECT_EQ(b.kind, kind_inert) << t.arg;
    EXPECT_EQ(code(5, 12), t.cell_code) << t.arg;
  }
  // While it rolls a crumble request is only a question.
  stone_world s;
  auto& b = s.stone(5);
  s.w.send(b, msg_nudge, 1);
  EXPECT_EQ(s.w.send(b, msg_hit, 1), 1);
  EXPECT_EQ(b.kind, kind_boulder);
  EXPECT_EQ(b.state, step_right);
}

TEST(Boulder, FallingItCrushesWhatIsBelowAndHitsWhatCannotBeCrushed) {
  stone_world s;
  auto& b = s.stone(10, 8);
  auto& under = walker(s.w, 10, 12);
  auto& post = s.w.add<figure>(10, 12);   // answers query_body with 0
  s.w.run_until([&] { return b.state == 17 || !b.active; }, 300);
  // The arguments differ from those of a loose block. The figure that answers query_body is hit
  // with 0, and the one that does not is hit with hit_crush.
  EXPECT_GE(hits(s.w, &under, 0), 1);
  EXPECT_GE(hits(s.w, &post, hit_crush), 1);
}

TEST(Boulder, SinkingUnderAFigureItDrawsBehindIt) {
  stone_world s;
  auto& b = s.stone(10);
  auto& f = walker(s.w, 10, 11);
  set_state(f, fall);
  f.y = fix(resting_y(12) - 8);
  sprite_sync(f);
  s.w.tick();
  ASSERT_EQ(b.state, sink);
  int16_t z = (resting_x(10) - resting_y(12) + 608) * 16 + 150;
  EXPECT_EQ(s.w.sprite_of(b).z, z);
  s.w.run(5);
  // The drawing order is set once when the sinking begins. It must hold still while depth goes
  // down, or the boulder could come in front of the figure during the descent.
  EXPECT_EQ(s.w.sprite_of(b).z, z);
  EXPECT_LT(b.depth, 8);
}

TEST(Boulder, ASecondPushEndsTheFirst) {
  stone_world s;
  auto& b = s.stone(5);
  s.w.send(b, msg_push, 0x8000);
  s.w.tick();
  // The second push arrives after a single tick at 0.5 pixels, yet the boulder is already counted
  // in column 6. The first push is completed at once, so this one claims column 7.
  EXPECT_EQ(s.w.send(b, msg_push, 0x8000), 1);
  EXPECT_EQ(s.w.cell_of(b), (cell{7, 12}));
  EXPECT_EQ(code(5, 12), 0);
  EXPECT_EQ(code(6, 12), 0);
  EXPECT_EQ(code(7, 12), 246);
  s.w.send(b, msg_push, -0x8000);
  EXPECT_EQ(b.roll_direction, -1);
  EXPECT_EQ(code(6, 12), 246);
  EXPECT_EQ(code(7, 12), 0);
}

TEST(LooseBlock, ShakesInPlaceEveryEighthTick) {
  block_world b;
  auto& l = b.w.add<loose_block>(10, 5);
  auto& setter = walker(b.w, 10, 5);
  setter.y = fix(resting_y(5) - 10);
  sprite_sync(setter);
  b.w.tick();
  int moved = 0;
  const int X = resting_x(10), Y = resting_y(5) - 18;
  // Ticks 1 to 47 cover the shaking without the tick that starts the fall. The picture may change
  // at 8, 16, 24, 32 and 40, and must hold still in between.
  for (int t = 1; t < 48; ++t) {
    // This is a copy on purpose, as the record has to keep its values from before the tick.
    const sprite_record r = b.w.sprite_of(l);
    b.w.tick();
    const sprite_record& n = b.w.sprite_of(l);
    EXPECT_LE(std::abs(n.x - X), 1);
    EXPECT_LE(std::abs(n.y - Y), 1);
    if (t % 8) {
      EXPECT_EQ(n.x, r.x) << t;
      EXPECT_EQ(n.y, r.y) << t;
    }
    moved += n.x != X || n.y != Y;
  }
  EXPECT_GT(moved, 0);
}

TEST(Boulder, MoreThanSixteenBouldersAndBlocksIsALevelError) {
  stone_world s;
  // Columns 3 to 18 take all sixteen places, so the seventeenth boulder must stop the level with
  // an error instead of being dropped silently.
  for (int i = 0; i < 16; ++i) s.stone(3 + i);
  EXPECT_WORLD_FATAL(s.stone(20), "too many boulders and blocks in the level");
}

}  // namespace
