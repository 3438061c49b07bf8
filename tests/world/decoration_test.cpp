/*
 * Checks that a decoration marks its cell in the map, sits at a fixed offset from the cell's
 * resting point and refuses hits. Its picture comes from a phase that grows by a random speed per
 * object on every tick, whether or not the object is moving.
 */
#include "tests/kit/test_world.h"
#include "world/decoration.h"
#include "world/level_map.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace world;
using kit::cell;

constexpr int decoration_base = 300 + 11;   // group 3 starts at mask 300 in the kit's scene

TEST(Decoration, BlocksItsCellAndDrawsBehindIt) {
  kit::test_world w;
  auto& d = w.add<decoration>(6, 8);
  EXPECT_EQ(d.kind, kind_inert);
  EXPECT_EQ(d.depth, 16);
  EXPECT_EQ(d.state, idle);
  EXPECT_EQ(w.cell_of(d), (cell{6, 8}));
  EXPECT_EQ(cell_code_at(current_map, 6, 8), 243);
  const sprite_record& r = w.sprite_of(d);
  int X = 6 * 20 + 30, Y = 8 * 24 + 11;
  EXPECT_EQ(r.x, X + 8);
  EXPECT_EQ(r.y, Y - 4);
  // Here X is 150 and Y is 203, so z is (150 - 203 + 580) * 16 + 1 = 8433.
  EXPECT_EQ(r.z, (X - Y + 580) * 16 + 1);
  EXPECT_EQ(r.mask, decoration_base);
  EXPECT_TRUE(w.scene().visible(d.sprite));
}

TEST(Decoration, FlickersEveryTickEvenWhenNotMoving) {
  kit::test_world w;
  std::set<int32_t> speeds;
  for (int i = 0; i < 8; ++i) {
    auto& d = w.add<decoration>(1 + i, 2);
    // In 16.16 this is a speed from 0.3 to just under 0.5 frames a tick.
    EXPECT_GE(d.flicker_speed, 0x4CCC);
    EXPECT_LT(d.flicker_speed, 0x4CCC + 0x3333);
    speeds.insert(d.flicker_speed);
  }
  EXPECT_GT(speeds.size(), 1u);

  auto& d = w.add<decoration>(10, 10);
  d.moving = 0;
  int32_t phase = d.phase;
  for (int t = 0; t < 60; ++t) {
    w.tick();
    phase += d.flicker_speed;
    // The whole part of the phase picks the frame, and the mask of 7 wraps it over eight pictures.
    EXPECT_EQ(w.sprite_of(d).mask, decoration_base + ((phase >> 16) & 7)) << t;
  }
}

TEST(Decoration, CannotBeHitAndAnswersItsQuestions) {
  kit::test_world w;
  auto& d = w.add<decoration>(4, 4);
  EXPECT_EQ(w.send(d, msg_hit, 0), 0);
  EXPECT_EQ(w.send(d, msg_hit, hit_remove), 0);
  EXPECT_EQ(kit::test_world::object_count(), 1);
  const struct { intptr_t question, answer; } cases[] = {
      {query_blocks_cell, 1}, {query_blocks_move, 0}, {query_body, 0}, {query_opens_doors, 0}, {200, 0},
  };
  for (auto c : cases) EXPECT_EQ(w.send(d, msg_query, c.question), c.answer) << c.question;
}

}  // namespace
