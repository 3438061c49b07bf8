/*
 * Checks what `set_state`, the constructors and `sprite_sync` do by themselves; no tick runs here,
 * so each value comes straight from the calls. `set_state` moves the cell, counts `moving` up,
 * clears the timer and, for some states, restarts the fall speed. `sprite_sync` then works out the
 * sprite's place and drawing order from the pixel position and the depth.
 */
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/policy.h"

#include <gtest/gtest.h>

namespace {

using namespace world;
using kit::cell;

struct state_case {
  uint8_t state;
  int dx, dy;
  bool restarts_speed;
};

// Going down does not by itself restart the speed at 19660: `sink` and `fall_on` move one row down
// and keep the old one. Entering the same state again is a full change too, which is why `moving`
// becomes 2.
TEST(ObjectStates, SetStateMovesTheCellAndCountsTheMotion) {
  const state_case cases[] = {
      {step_left, -1, 0, false},  {step_up, 0, -1, false},      {step_right, 1, 0, false},
      {step_down, 0, 1, true},    {walk_left, -1, 0, false},    {walk_right, 1, 0, false},
      {fall, 0, 1, true},         {fall_2, 0, 1, true},         {fall_3, 0, 1, true},
      {shade_in, 0, 0, false},    {shade_out, 0, 0, false},     {ride_up, 0, -1, false},
      {ride_down, 0, 1, true},    {dim_in, 0, 0, false},        {dim_out, 0, 0, false},
      {pushed_left, -1, 0, false}, {pushed_right, 1, 0, false}, {pushed_up, 0, -1, false},
      {hop_left, -1, -1, false},  {hop_right, 1, -1, false},    {sink, 0, 1, false},
      {fall_on, 0, 1, false},     {crushed, 0, 0, false},       {wilt, 0, 0, false},
      {idle, 0, 0, false},        {17, 0, 0, false},
  };
  for (const state_case& c : cases) {
    kit::test_world w;
    auto& o = w.add<kit::test_object>(10, 10);
    o.timer = 77;
    o.move_speed = 0x30000;
    set_state(o, c.state);
    EXPECT_EQ(w.cell_of(o), (cell{10 + c.dx, 10 + c.dy})) << int(c.state);
    EXPECT_EQ(o.move_speed, c.restarts_speed ? 19660 : 0x30000) << int(c.state);
    EXPECT_EQ(o.state, c.state);
    EXPECT_EQ(o.last_state, c.state);
    EXPECT_EQ(o.moving, 1);
    EXPECT_EQ(o.timer, 0);
    set_state(o, c.state);
    EXPECT_EQ(o.moving, 2);
  }
}

// The speed is kept when `fall` follows `fall`, or `fall_on` follows it, so a drop over several
// rows keeps accelerating.
TEST(ObjectStates, AFallThatContinuesAFallKeepsItsSpeed) {
  kit::test_world w;
  auto& o = w.add<kit::test_object>(10, 5);
  set_state(o, fall);
  o.move_speed = 0x20000;
  set_state(o, fall);
  EXPECT_EQ(o.move_speed, 0x20000);
  set_state(o, fall_on);
  EXPECT_EQ(o.move_speed, 0x20000);
  set_state(o, fall_2);   // from 36: restarts
  EXPECT_EQ(o.move_speed, 19660);
}

// The count stops at 255. If it wrapped, the 256th call would give 0, which stands for an object
// that has arrived.
TEST(ObjectStates, MovingDoesNotWrap) {
  kit::test_world w;
  auto& o = w.add<kit::test_object>(10, 5);
  for (int i = 0; i < 300; ++i) set_state(o, 17);
  EXPECT_EQ(o.moving, 255);
}

TEST(ObjectStates, ConstructorsSetTheDefaults) {
  kit::test_world w;
  game_object o;
  EXPECT_EQ(o.speed, 0x10000);
  EXPECT_EQ(o.last_state, idle);
  EXPECT_EQ(o.partner, 255);
  EXPECT_EQ(o.sprite_group, 4);
  EXPECT_EQ(o.depth, 8);
  EXPECT_EQ(o.active, 1);
  EXPECT_EQ(o.sprite, -1);
  EXPECT_EQ(o.anim, nullptr);
  // `anim` is null at first, but `anim_table` already points to an entry, one that ends at once.
  EXPECT_EQ(o.anim_table->action, anim_end);
  creature c;
  EXPECT_EQ(c.shade_drawer, 0);
  EXPECT_EQ(c.in_lift, 0);
  EXPECT_EQ(c.house_depth, 0);
  EXPECT_EQ(c.balloons_held, nullptr);
}

TEST(ObjectStates, PlaceAtCellTakesAVisibleSpriteAtTheRestingPosition) {
  kit::test_world w;
  w.scene().set_group_first(6, 500);
  auto& o = w.add<kit::test_object>(2, 3, kind_key, 7, 6);
  EXPECT_EQ(w.pixel_of(o), (cell{70, 83}));
  const sprite_record& r = w.sprite_of(o);
  // The group's first mask is 500 and the object asks for number 7 in it.
  EXPECT_EQ(r.mask, 507);
  const auto& f = policy::sprite_flags;
  EXPECT_EQ(r.flags & (f.allocated | f.visible | f.redraw), f.allocated | f.visible | f.redraw);
  // depth 8: shifted 4 right, 2 up; z from the unshifted position.
  EXPECT_EQ(r.x, 74);
  EXPECT_EQ(r.y, 81);
  // Here (70 + 612 - 83 - 4) * 16 + 150 = 9670, where the 4 is half the depth.
  EXPECT_EQ(r.z, (70 + 612 - 83 - 4) * 16 + 150);
}

// The shift takes the even number at or below the depth, so 9 shifts like 8, and -3 like -4, which
// is 2 pixels left. For z the depth counts as it is up to 8 and four times above that: depth 9
// gives 36, and z is (591 - 18) * 16 + 150 = 9318.
TEST(ObjectStates, SpriteSyncShiftsByTheEvenDepth) {
  struct depth_case {
    int8_t depth;
    int dx, dy, e;
  };
  const depth_case cases[] = {{8, 4, -2, 8},  {9, 4, -2, 36}, {0, 0, 0, 0},
                              {-3, -2, 1, -3}, {40, 20, -12, 160}, {-24, -12, 7, -24}};
  for (const depth_case& c : cases) {
    kit::test_world w;
    auto& o = w.add<kit::test_object>(10, 10);
    o.depth = c.depth;
    sprite_sync(o);
    const sprite_record& r = w.sprite_of(o);
    EXPECT_EQ(r.x, 230 + c.dx) << int(c.depth);
    EXPECT_EQ(r.y, 251 + c.dy) << int(c.depth);
    EXPECT_EQ(r.z, (230 + 612 - 251 - c.e / 2) * 16 + 150) << int(c.depth);
  }
}

}  // namespace
