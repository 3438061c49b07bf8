/*
 * Runs single objects through their motion states and checks where they stop, how long they take
 * and what sound they make. Positions and speeds are 16.16 fixed point, so 0x10000 is one pixel a
 * tick, and a cell is 20 pixels wide and 24 high. `set_state` moves the object to its new cell at
 * once and raises `moving`; the ticks then bring the pixels after it, and `moving` is 0 again on
 * arrival. An object that leaves at the bottom turns inactive but keeps its slot.
 */
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/policy.h"

#include <gtest/gtest.h>

namespace {

using namespace world;
using kit::cell;

struct step_case {
  uint8_t state;
  int32_t speed;      // of the step (speed or move speed)
  bool uses_move_speed;
  cell to;
  int ticks;          // until it arrives
};

// The ticks are the cell size divided by the speed, rounded up: 0x18000 is 1.5 pixels, and 20 /
// 1.5 gives 14 ticks. That would be 21 pixels, so the last step must be cut to the resting
// position and the fraction cleared.
TEST(ObjectMotion, OneCellStepsArriveExactlyAndStop) {
  const step_case cases[] = {
      {step_left, 0x10000, false, {9, 10}, 20},   {step_right, 0x18000, false, {11, 10}, 14},
      {step_up, 0x10000, false, {10, 9}, 24},     {step_down, 0x30000, false, {10, 11}, 8},
      {pushed_left, 0x20000, true, {9, 10}, 10},  {pushed_right, 0x50000, true, {11, 10}, 4},
      {pushed_up, 0x10000, true, {10, 9}, 24},
  };
  for (const step_case& c : cases) {
    kit::test_world w;
    auto& o = w.add<kit::test_object>(10, 10);
    set_state(o, c.state);
    (c.uses_move_speed ? o.move_speed : o.speed) = c.speed;
    int ticks = w.run_until([&] { return o.moving == 0; }, 100);
    EXPECT_EQ(ticks, c.ticks) << int(c.state);
    EXPECT_EQ(w.pixel_of(o), (cell{resting_x(c.to.x), resting_y(c.to.y)}));
    EXPECT_EQ(o.x & 0xFFFF, 0);
    EXPECT_EQ(w.sprite_of(o).x, resting_x(c.to.x) + 4);
  }
}

// The sign of a push chooses the direction and its size becomes the speed. No tick runs, so the
// cell checked last is the sum of three state changes: left, right and up.
TEST(ObjectMotion, PushAndRaiseMessagesStartPushes) {
  kit::test_world w;
  auto& o = w.add<kit::test_object>(10, 10);
  EXPECT_EQ(w.send(o, msg_push, -0x20000), 1);
  EXPECT_EQ(o.state, pushed_left);
  EXPECT_EQ(o.move_speed, 0x20000);
  EXPECT_EQ(w.send(o, msg_push, 0x30000), 1);
  EXPECT_EQ(o.state, pushed_right);
  EXPECT_EQ(w.send(o, msg_raise, 7), 1);
  EXPECT_EQ(o.state, pushed_up);
  EXPECT_EQ(w.cell_of(o), (cell{10, 9}));
}

TEST(ObjectMotion, HopsFollowTheRiseSideways) {
  kit::test_world w;
  auto& o = w.add<kit::test_object>(10, 10);
  set_state(o, hop_left);
  o.move_speed = 0x60000;   // 6 pixels a tick: 4 ticks
  w.tick();
  // The sideways way is in proportion to the rise: 6 of 24 pixels up make 5 of 20 pixels left,
  // which leaves 15 to go.
  EXPECT_EQ(w.pixel_of(o), (cell{resting_x(9) + 15, resting_y(10) - 6}));
  w.run(3);
  EXPECT_EQ(w.pixel_of(o), (cell{resting_x(9), resting_y(9)}));
  EXPECT_EQ(o.moving, 0);
}

TEST(ObjectMotion, FallsAccelerateAndLandOnTheirCell) {
  kit::test_world w;
  w.map(fixtures::jlev_writer().cell(10, 9, 1));
  w.define(1, cell_solid | cell_floor);
  auto& o = w.add<kit::test_object>(10, 1);
  set_state(o, fall);
  int ticks = 0;
  // Each `fall` covers one row, so it is started again whenever the object stops. `cell_y` reaches
  // 8 as soon as the last fall starts, and the run below finishes it.
  while (o.cell_y < 8 && ticks < 1000) {
    if (!o.moving) set_state(o, fall);
    w.tick();
    ++ticks;
  }
  w.run_until([&] { return o.moving == 0; });
  EXPECT_EQ(w.pixel_of(o), (cell{resting_x(10), resting_y(8)}));
  EXPECT_GE(o.move_speed, 0x40000);
  // 9830 is the growth per tick, so the speed may pass 4.0 by less than one such step.
  EXPECT_LT(o.move_speed, 0x40000 + 9830);
  // The fastest fall lands at volume 24.
  ASSERT_EQ(w.samples().played().size(), 1u);
  EXPECT_EQ(w.samples().played()[0], (kit::played_sample{sample_sphere, 24}));
}

TEST(ObjectMotion, SlowLandingsAndLandingsOffTheFloorAreSilent) {
  struct landing_case {
    uint32_t below;
    int32_t speed;   // the move speed set on entry
    int volume;      // -1 none
  };
  const landing_case cases[] = {
      {cell_floor, 19660, -1},            // 0.3 + growth: under 1.25
      {cell_solid, 0x40000, -1},          // no floor flag
      {cell_floor, 0x20000 - 9830, 12},   // 2.0 on arrival
  };
  for (const landing_case& c : cases) {
    kit::test_world w;
    w.map(fixtures::jlev_writer().cell(10, 6, 1));
    w.define(1, c.below);
    auto& o = w.add<kit::test_object>(10, 4);
    set_state(o, fall);
    // Must follow `set_state`, which restarts the speed of a fall at 19660.
    o.move_speed = c.speed;
    o.y = (resting_y(5) << 16) - 1;   // lands in the first tick
    w.tick();
    EXPECT_EQ(o.moving, 0);
    if (c.volume < 0) {
      EXPECT_TRUE(w.samples().played().empty());
    } else {
      ASSERT_EQ(w.samples().played().size(), 1u);
      EXPECT_EQ(w.samples().played()[0], (kit::played_sample{sample_sphere, c.volume}));
    }
  }
}

TEST(ObjectMotion, FallingIntoTheBottomRowLeavesTheLevel) {
  kit::test_world w;
  auto& o = w.add<kit::test_object>(10, 22);
  // Kept aside because `o.sprite` is -1 once the object has left.
  int slot = o.sprite;
  set_state(o, fall);
  w.run_until([&] { return !o.active; }, 200);
  EXPECT_EQ(o.active, 0);
  EXPECT_EQ(o.sprite, -1);
  EXPECT_FALSE(w.scene().allocated(slot));
  EXPECT_TRUE(w.samples().played().empty());
  EXPECT_EQ(w.slot_of(o), 0);   // still in its slot
  int y = o.y;
  w.run(5);                     // no longer updated
  EXPECT_EQ(o.y, y);
}

TEST(ObjectMotion, SinkingGoesOnThroughRowsAndLeavesAtTheBottom) {
  kit::test_world w;
  auto& o = w.add<kit::test_object>(10, 18);
  EXPECT_EQ(w.send(o, msg_hit, 0), 1);
  EXPECT_EQ(w.send(o, msg_hit, 0), 0);   // already sinking
  EXPECT_EQ(o.state, sink);
  w.tick();
  // 6553 * 24 / 26214 is 5 in whole numbers, so the depth is 3 after one tick; after five it is 8
  // - 23 = -15.
  EXPECT_EQ(o.depth, 8 - 6553 * 24 / 26214);
  w.run(4);
  EXPECT_EQ(o.depth, 8 - 26212 * 24 / 26214);
  w.run_until([&] { return !o.active; }, 500);
  EXPECT_EQ(o.active, 0);
  EXPECT_EQ(o.cell_y, 23);
  EXPECT_EQ(o.moving, 1);
}

// The state change already puts the object in row 24, below the last row, and the sinking must
// still come to its end.
TEST(ObjectMotion, SinkingFromTheBottomRowStillEnds) {
  kit::test_world w;
  auto& o = w.add<kit::test_object>(10, 23);
  set_state(o, sink);
  w.run_until([&] { return !o.active; }, 100);
  EXPECT_EQ(o.active, 0);
}

TEST(ObjectMotion, StateIdleKeepsTheSpriteWhereOtherStatesRepositionIt) {
  kit::test_world w;
  auto& a = w.add<kit::test_object>(5, 5);
  auto& b = w.add<kit::test_object>(8, 5);
  set_state(a, idle);
  set_state(b, 17);
  a.x += 0x50000;
  b.x += 0x50000;
  w.tick();
  EXPECT_EQ(w.sprite_of(a).x, resting_x(5) + 4);
  // The 5 pixels added to `x` reach the sprite on top of the usual shift of 4 for depth 8.
  EXPECT_EQ(w.sprite_of(b).x, resting_x(8) + 9);
}

}  // namespace
