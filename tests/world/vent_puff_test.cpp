// Vent puffs: the six-frame cloud, its three cycles, its place in front of
// the cell's objects, and the second puff on a cell that never shows.
#include "tests/kit/test_world.h"
#include "world/motion.h"
#include "world/vent_puff.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using namespace world;

int puff_picture(kit::test_world& w, const game_object& p) {
  return w.sprite_of(p).mask - w.scene().group_first(puff_group) - puff_first_mask;
}

TEST(VentPuff, PlaysSixFramesThreeTimesAndGoes) {
  kit::test_world w;
  auto& p = w.add<vent_puff>(7, 9);
  EXPECT_EQ(p.kind, kind_vent_puff);
  EXPECT_EQ(puff_picture(w, p), 0);
  int sprite = p.sprite;
  // 0.3 frames a tick, just under: frame 1 from tick 4, 2 from 7, 3 from 11, back
  // to 2 from 14 and 1 from 17; the cycle wraps after 21 ticks.
  struct { int tick, picture; } frames[] = {
      {3, 0}, {4, 1}, {7, 2}, {10, 2}, {11, 3}, {14, 2}, {17, 1}, {20, 1}, {21, 0}};
  int done = 0;
  for (auto f : frames) {
    w.run(f.tick - done);
    done = f.tick;
    EXPECT_EQ(puff_picture(w, p), f.picture) << "tick " << f.tick;
  }
  EXPECT_EQ(p.timer, 1);
  // 3 cycles are 3 x 6.0 frames, reached at tick 61.
  w.run(60 - done);
  ASSERT_EQ(kit::test_world::objects_of_kind(kind_vent_puff).size(), 1u);
  w.run(1);
  EXPECT_TRUE(kit::test_world::objects_of_kind(kind_vent_puff).empty());
  EXPECT_FALSE(w.scene().allocated(sprite));
}

TEST(VentPuff, StandsInFrontOfTheCellsObjects) {
  kit::test_world w;
  auto& p = w.add<vent_puff>(4, 12);
  int px = resting_x(4) , py = resting_y(12);
  EXPECT_EQ(kit::test_world::pixel_of(p), (kit::cell{px, py}));
  EXPECT_EQ(w.sprite_of(p).z, (px + 618 - py) * 16 + 150);
  auto& o = w.add<kit::test_object>(4, 12);
  EXPECT_GT(w.sprite_of(p).z, w.sprite_of(o).z);
}

TEST(VentPuff, SecondPuffOnTheCellIsNeverDrawn) {
  kit::test_world w;
  w.add<vent_puff>(5, 5);
  int sprites = w.scene().in_use();
  auto& second = w.add<vent_puff>(5, 5);
  EXPECT_EQ(second.sprite, -1);
  EXPECT_EQ(w.scene().in_use(), sprites);
  auto& elsewhere = w.add<vent_puff>(6, 5);
  EXPECT_NE(elsewhere.sprite, -1);
  w.run(1);
  EXPECT_EQ(kit::test_world::objects_of_kind(kind_vent_puff).size(), 2u);
  EXPECT_EQ(kit::test_world::object_count(), 2);
}

TEST(VentPuff, AnswersEveryMessageWithZero) {
  kit::test_world w;
  auto& p = w.add<vent_puff>(5, 5);
  for (uint8_t type : {msg_hit, msg_query, msg_nudge})
    for (intptr_t arg : std::initializer_list<intptr_t>{0, 100, 3451, query_body, 500})
      EXPECT_EQ(w.send(p, type, arg), 0);
  EXPECT_EQ(kit::test_world::objects_of_kind(kind_vent_puff).size(), 1u);
}

}  // namespace
