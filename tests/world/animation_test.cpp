/*
 * Checks how an object picks an animation record for its state and steps through the masks.
 * set_state chooses a record and puts the frame position at 0, and anim_step then shows one mask
 * per call. At the last frame moving decides: set, a record is chosen again; clear, the animation
 * ends and the last mask stays. The last test reaches the same stepping through world ticks.
 */
#include "tests/kit/test_world.h"

#include <gtest/gtest.h>

namespace {

using namespace world;

// A negative count runs the masks downwards. The last column is the previous state a record is
// meant for; a record naming its own state there is the steady one.
const anim_record table[] = {
    {17, 10, 3, 0x8000, 17},    // steady: masks 10, 11, 12 at half a frame a tick
    {17, 20, -2, 0x10000, 5},   // leaving state 5: masks 20, 19
    {18, 30, 0, 0x10000, 18},   // no frames
    {19, 40, 2, 0x10000, 19},
    {anim_end, 0, 0, 0, 0},
};

struct animated : kit::test_object {
  animated() : kit::test_object(10, 10) { anim_table = table; }
};

// The masks shown over `ticks` ticks, counted from group 4's first mask.
std::vector<int> masks(kit::test_world& w, game_object& o, int ticks) {
  std::vector<int> seen;
  for (int i = 0; i < ticks; ++i) {
    anim_step(o);
    seen.push_back(w.sprite_of(o).mask - 400);
  }
  return seen;
}

TEST(Animation, SelectionPrefersTheRecordKeyedByThePreviousState) {
  kit::test_world w;
  auto& o = w.add<animated>();
  EXPECT_EQ(anim_select(o, 17, 5), &table[1]);
  EXPECT_EQ(anim_select(o, 17, 9), &table[0]);
  EXPECT_EQ(anim_select(o, 25, 25), nullptr);
  o.last_state = 5;
  set_state(o, 17);
  EXPECT_EQ(o.anim, &table[1]);
  EXPECT_EQ(o.frame_position, 0);
}

TEST(Animation, ATransitionGivesWayToTheSteadyLoopWhileMoving) {
  kit::test_world w;
  auto& o = w.add<animated>();
  o.last_state = 5;
  set_state(o, 17);
  // The transition spends one tick on each of its 2 masks, then 0x8000 holds each of the 3 steady
  // masks for two ticks: 2 + 6 = 8.
  EXPECT_EQ(masks(w, o, 8), (std::vector<int>{20, 19, 10, 10, 11, 11, 12, 12}));
  EXPECT_EQ(masks(w, o, 2), (std::vector<int>{10, 10}));
}

TEST(Animation, WithoutMotionTheLastFrameStaysAndTheAnimationEnds) {
  kit::test_world w;
  auto& o = w.add<animated>();
  set_state(o, 19);
  o.moving = 0;
  EXPECT_EQ(anim_step(o), 1);
  EXPECT_EQ(anim_step(o), 0);
  EXPECT_EQ(o.anim, nullptr);
  EXPECT_EQ(w.sprite_of(o).mask, 441);
  EXPECT_EQ(anim_step(o), 0);
  EXPECT_EQ(w.sprite_of(o).mask, 441);
}

TEST(Animation, ARecordWithoutFramesEndsAtOnce) {
  kit::test_world w;
  auto& o = w.add<animated>();
  set_state(o, 18);
  EXPECT_EQ(anim_step(o), 0);   // moving: chosen again, position 0
  EXPECT_EQ(o.frame_position, 0);
  EXPECT_EQ(anim_step(o), 0);
  o.moving = 0;
  EXPECT_EQ(anim_step(o), 0);
  EXPECT_EQ(o.anim, nullptr);
}

TEST(Animation, UpdatesStepTheAnimationOfMotions) {
  kit::test_world w;
  auto& o = w.add<animated>();
  o.anim_table = table;
  set_state(o, 19);
  w.tick();   // state 19 has no motion: the sprite is only repositioned
  EXPECT_EQ(o.frame_position, 0);
  static const anim_record walk[] = {{step_right, 50, 4, 0x10000, step_right}, {anim_end, 0, 0, 0, 0}};
  o.anim_table = walk;
  set_state(o, step_right);
  // Three ticks at one frame each show 50, 51 and 52.
  w.run(3);
  EXPECT_EQ(w.sprite_of(o).mask, 452);
}

}  // namespace
