/*
 * Checks a flame from placement to removal in the kit's test world: its random flicker, its
 * answers, a push to a neighbouring cell and the burning down after a hit. Each test builds its
 * own world, adds flames, sends them messages and advances time with ticks, then reads the object
 * and its sprite record. The flicker phase carries on through a push, while a hit replaces the
 * flicker with a countdown of frames that ends in removal.
 */
#include "tests/kit/test_world.h"
#include "world/flame.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace world;
using kit::cell;

constexpr int flame_base = 400 + 152;   // group 4 starts at mask 400 in the kit's scene

TEST(Flame, StartsFlickeringAsADeadlyObject) {
  kit::test_world w;
  auto& f = w.add<flame>(7, 9);
  EXPECT_EQ(f.kind, kind_deadly);
  EXPECT_EQ(f.depth, 8);
  EXPECT_EQ(f.state, idle);
  EXPECT_NE(f.moving, 0);
  EXPECT_EQ(w.cell_of(f), (cell{7, 9}));
  EXPECT_EQ(w.pixel_of(f), (cell{resting_x(7), resting_y(9)}));
  EXPECT_EQ(f.base_frame, flame_base);
  EXPECT_EQ(w.sprite_of(f).mask, flame_base);
}

TEST(Flame, FlickersThroughEightFramesAtItsOwnRandomSpeed) {
  kit::test_world w;
  std::set<int32_t> speeds;
  for (int i = 0; i < 8; ++i) {
    auto& f = w.add<flame>(1 + i, 5);
    // Speeds are 16.16 fixed point frames per tick, from about 0.3 up to just under 0.6.
    EXPECT_GE(f.flicker_speed, 0x4CCC);
    EXPECT_LT(f.flicker_speed, 0x4CCC * 2);
    speeds.insert(f.flicker_speed);
  }
  EXPECT_GT(speeds.size(), 1u);

  auto& f = w.add<flame>(3, 3);
  int32_t phase = f.phase;
  std::set<int> shown;
  for (int t = 0; t < 100; ++t) {
    w.tick();
    phase += f.flicker_speed;
    int mask = w.sprite_of(f).mask;
    // The whole part of the phase is the frame, and & 7 wraps it to eight: a phase of 0x90000
    // shows frame 1.
    EXPECT_EQ(mask, flame_base + ((phase >> 16) & 7)) << t;
    shown.insert(mask);
  }
  EXPECT_EQ(shown.size(), 8u);   // at least 0.3 a tick: 100 ticks pass all frames
}

TEST(Flame, AHitBurnsItDownOnceAndRemovesItAfterSixteenTicks) {
  kit::test_world w;
  auto& f = w.add<flame>(4, 4);
  // Slot and sprite number are noted now, because the flame itself must not be read once it has
  // been removed.
  int slot = w.slot_of(f);
  int sprite = f.sprite;
  EXPECT_EQ(w.send(f, msg_hit, 0), 1);
  EXPECT_EQ(f.state, sink);
  EXPECT_EQ(w.send(f, msg_hit, hit_remove), 0);   // already dying: not even removed
  EXPECT_EQ(w.cell_of(f), (cell{4, 4}));          // dying is no fall

  for (int t = 1; t < 16; ++t) {
    w.tick();
    ASSERT_EQ(man_at(slot), &f) << t;
    // One frame lasts two ticks, counting down: tick 1 shows 576, ticks 2 and 3 show 575, tick 15
    // shows 569.
    EXPECT_EQ(w.sprite_of(f).mask, 500 + 76 - t / 2) << t;
    EXPECT_EQ(w.send(f, msg_query, 200), 1) << "still burns while dying";
    EXPECT_EQ(w.send(f, msg_hit, 5), 0);
  }
  w.tick();
  EXPECT_EQ(man_at(slot), nullptr);
  EXPECT_FALSE(w.scene().allocated(sprite));
}

TEST(Flame, AnswersItsQuestionsAndLeavesTheRestToTheBase) {
  kit::test_world w;
  auto& f = w.add<flame>(4, 4);
  const struct { intptr_t question, answer; } cases[] = {
      {200, 1}, {query_blocks_cell, 1}, {query_blocks_move, 0}, {query_body, 0}, {query_opens_doors, 0},
          {query_sets_off, 0}, {7, 0},
  };
  for (auto c : cases) EXPECT_EQ(w.send(f, msg_query, c.question), c.answer) << c.question;
}

TEST(Flame, APushMovesItOneCellAndItFlickersOnAfterwards) {
  for (int side : {-1, 1}) {
    kit::test_world w;
    auto& f = w.add<flame>(10, 6);
    // The sign of the argument chooses the side.
    EXPECT_EQ(w.send(f, msg_push, side * 0x20000), 1);
    EXPECT_EQ(f.state, side < 0 ? pushed_left : pushed_right);
    int32_t phase = f.phase;
    int ticks = w.run_until([&] { return f.state == idle; }, 50);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(w.cell_of(f), (cell{10 + side, 6}));
    EXPECT_EQ(w.pixel_of(f), (cell{resting_x(10 + side), resting_y(6)}));
    EXPECT_NE(f.moving, 0);
    EXPECT_EQ(f.phase, phase + 10 * f.flicker_speed);   // the flicker ran during the push
    w.tick();
    EXPECT_EQ(f.phase, phase + 11 * f.flicker_speed);
  }
}

}  // namespace
