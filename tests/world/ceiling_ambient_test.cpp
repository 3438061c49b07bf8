/*
 * Runs a ceiling_ambient through its cycle in a kit world: it waits in state 20, grows in 3, hangs
 * in 11, shrinks in 1 and waits again, or falls when disturbed. The tests step the world tick by
 * tick and compare the object's state, timer and sprite record. ceiling_level supplies the only
 * row to hang under, until_state moves to a phase, and expect_falls_and_waits takes over on the
 * tick a fall has begun.
 */
#include "tests/kit/test_world.h"
#include "world/ceiling_ambient.h"
#include "world/cell_flags.h"
#include "world/level_map.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using namespace world;
using kit::cell;

constexpr uint8_t ceiling = 1;
constexpr int ceiling_row = 5, hang_row = 6;

// Row 5 is a ceiling over free row 6: the only cells it may hang in.
void ceiling_level(kit::test_world& w) {
  w.map(fixtures::jlev_writer().row(ceiling_row, 0, 36, ceiling));
  w.define(ceiling, cell_solid | cell_casts_shadow);
}

// Returns the ticks that passed, so callers can check the length of a phase as well as its
// arrival.
int until_state(kit::test_world& w, ceiling_ambient& a, uint8_t state, int limit = 5000) {
  return w.run_until([&] { return a.state == state; }, limit);
}

TEST(CeilingAmbient, NeverShowsWithoutACeilingOverAFreeCell) {
  kit::test_world w;
  // A shadow-casting ceiling above solid cells does not count either.
  w.map(fixtures::jlev_writer().row(5, 0, 36, ceiling).row(6, 0, 36, 2));
  w.define(ceiling, cell_solid | cell_casts_shadow).define(2, cell_floor);
  auto& a = w.add<ceiling_ambient>(3, 3);
  EXPECT_EQ(a.sprite, -1);
  w.run(10);
  std::set<std::pair<int, int>> tried;
  for (int t = 0; t < 2000; ++t) {
    w.tick();
    // The set keeps distinct cells only. The ranges below allow 36 * 21 = 756 of them, so more
    // than 300 in 2000 ticks leaves ample room for repeated draws.
    tried.insert({a.cell_x, a.cell_y});
    ASSERT_EQ(a.state, 20);
    ASSERT_EQ(a.sprite, -1);
    ASSERT_GE(a.cell_x, 1);
    ASSERT_LE(a.cell_x, 36);
    ASSERT_GE(a.cell_y, 1);
    ASSERT_LE(a.cell_y, 21);
  }
  EXPECT_GT(tried.size(), 300u);   // one new random cell a tick
}

TEST(CeilingAmbient, GrowsHangsShrinksAndWaitsAgain) {
  kit::test_world w;
  ceiling_level(w);
  auto& a = w.add<ceiling_ambient>(0, 0);
  int waited = until_state(w, a, 3);
  EXPECT_GE(waited, 10);
  EXPECT_EQ(a.cell_y, hang_row);
  int X = resting_x(a.cell_x), Y = resting_y(hang_row);
  EXPECT_EQ(w.pixel_of(a), (cell{X, Y}));
  ASSERT_GE(a.sprite, 0);
  // Kept because a.sprite is -1 after shrinking, while the slot number is still needed to see that
  // the scene released it.
  int sprite = a.sprite;
  const sprite_record& r = w.sprite_of(a);
  EXPECT_EQ(r.x, X);
  EXPECT_EQ(r.y, Y);
  // Draw order grows with x and shrinks with y. In column 10, X is 230 and Y is 155, giving (230 -
  // 155 + 612) * 16 = 10992.
  EXPECT_EQ(r.z, (X - Y + 612) * 16);
  EXPECT_EQ(r.mask, 400 + 168);

  // Sixteen frames of four ticks each: tick 63 shows 168 + 15 = 183, and tick 64 changes the state
  // without changing the picture.
  for (int t = 1; t < 64; ++t) {
    w.tick();
    EXPECT_EQ(w.sprite_of(a).mask, 400 + 168 + t / 4) << t;
  }
  w.tick();
  EXPECT_EQ(a.state, 11);
  EXPECT_EQ(w.sprite_of(a).mask, 400 + 183);
  EXPECT_GE(a.timer, 300);
  EXPECT_LT(a.timer, 500);

  int hung = until_state(w, a, 1);
  EXPECT_GE(hung, 300);
  // The timer is at most 499, so this bound leaves one tick for the change of state itself.
  EXPECT_LE(hung, 500);
  for (int t = 1; t < 64; ++t) {
    w.tick();
    EXPECT_EQ(w.sprite_of(a).mask, 400 + 183 - t / 4) << t;
  }
  w.tick();
  EXPECT_EQ(a.state, 20);
  EXPECT_EQ(a.sprite, -1);
  EXPECT_FALSE(w.scene().allocated(sprite));
  EXPECT_GE(a.timer, 200);
  EXPECT_LT(a.timer, 300);
  EXPECT_NE(a.moving, 0);

  EXPECT_GE(until_state(w, a, 3), 200);   // and it comes again
}

// Call this straight after the tick that started the fall, since the first frame is checked before
// any further tick.
void expect_falls_and_waits(kit::test_world& w, ceiling_ambient& a) {
  EXPECT_EQ(a.state, fall);
  EXPECT_EQ(w.sprite_of(a).mask, 400 + 129);
  int last_y = a.y;
  int32_t last_speed = 0;
  while (a.state == fall) {
    // Also ends the loop if the object should go on falling past the screen.
    ASSERT_LT(w.pixel_of(a).y, 600);
    EXPECT_EQ(w.sprite_of(a).y, w.pixel_of(a).y);
    w.tick();
    // The tick that ends the fall is left out of the comparisons, because y need not continue the
    // fall any more.
    if (a.state != fall) break;
    EXPECT_GT(a.y, last_y);
    EXPECT_GE(a.y - last_y, last_speed);
    // Positions are 16.16 fixed point, so 0x40000 caps the fall at 4 pixels a tick.
    EXPECT_LE(a.y - last_y, 0x40000);
    last_speed = a.y - last_y;
    last_y = a.y;
  }
  // The last recorded height may be one full step of 4 pixels short of 590.
  EXPECT_GE(last_y >> 16, 590 - 4);
  EXPECT_EQ(a.state, 20);
  EXPECT_EQ(a.sprite, -1);
}

TEST(CeilingAmbient, DropsOffWhenItsCeilingGoes) {
  kit::test_world w;
  ceiling_level(w);
  auto& a = w.add<ceiling_ambient>(0, 0);
  until_state(w, a, 11);
  w.run(5);
  set_cell_code(current_map, a.cell_x, ceiling_row, 0);
  w.tick();
  expect_falls_and_waits(w, a);
  // Falling off gives up the sprite but keeps the object, which goes back to waiting.
  EXPECT_EQ(kit::test_world::object_count(), 1);
}

TEST(CeilingAmbient, DropsOffWhenSomethingDeadlyTouchesIt) {
  for (uint8_t touched_in : {3, 11}) {
    kit::test_world w;
    ceiling_level(w);
    auto& a = w.add<ceiling_ambient>(0, 0);
    until_state(w, a, touched_in);
    auto& harmless = w.add<kit::test_object>(a.cell_x, a.cell_y);
    w.tick();
    EXPECT_EQ(a.state, touched_in == 3 ? 3 : 11);
    // The same object in the same place only changes its kind, so kind alone must cause the fall.
    harmless.kind = kind_deadly;
    w.tick();
    expect_falls_and_waits(w, a);
  }
}

TEST(CeilingAmbient, HandlesOnlyItsOwnHits) {
  kit::test_world w;
  auto& a = w.add<ceiling_ambient>(2, 2);
  EXPECT_EQ(w.send(a, msg_hit, hit_remove), 0);
  EXPECT_EQ(w.send(a, msg_query, query_blocks_move), 0);
  EXPECT_EQ(w.send(a, msg_push, 0x10000), 0);
  EXPECT_EQ(a.state, 20);
  // Appearing twice keeps one sprite.
  a.cell_x = 4, a.cell_y = 4;
  int before = w.scene().in_use();
  EXPECT_EQ(w.send(a, msg_hit, hit_appear), 1);
  EXPECT_EQ(w.send(a, msg_hit, hit_appear), 1);
  EXPECT_EQ(w.scene().in_use(), before + 1);
  EXPECT_EQ(w.send(a, msg_hit, hit_drop), 1);
  EXPECT_EQ(a.state, fall);
}

}  // namespace
