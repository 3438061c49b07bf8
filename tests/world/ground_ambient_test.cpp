/*
 * Runs a ground_ambient object through its cycle in the kit's world: it waits without a sprite in
 * state 20, appears on a free cell above solid ground, plays its frames, gives the sprite back and
 * waits again. The tests lay a map, add the object, advance the world tick by tick and read the
 * object's own fields after each stretch. ground_level lays the map and one_showing collects the
 * frames of one appearance, which is how the long tests check timing. One test also installs the
 * global hook ground_backdrop_fits, which has to be cleared again because it would outlast the
 * test.
 */
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/ground_ambient.h"
#include "world/level_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using namespace world;
using kit::cell;

constexpr uint8_t ground = 1, ornament = 2, ledge = 3;

// Ground along row 20 and a non-solid ledge along row 10; every third cell
// above the ground is taken by a code without flags.
void ground_level(kit::test_world& w) {
  fixtures::jlev_writer m;
  m.row(20, 0, 36, ground).row(10, 0, 36, ledge);
  // Columns 0, 3, 6 and so on are taken, so a chosen column that is a multiple of 3 means the code
  // above the ground was ignored.
  for (int x = 0; x <= 36; x += 3) m.cell(x, 19, ornament);
  w.map(m);
  w.define(ground, cell_solid).define(ledge, cell_floor);
}

// The group-5 frames (after sprite 77) it shows, tick by tick, until it hides.
std::vector<int> one_showing(kit::test_world& w, ground_ambient& a) {
  std::vector<int> frames;
  // The frame already on show counts too, so the result holds one entry more than the ticks it
  // stayed visible.
  frames.push_back(w.sprite_of(a).mask - 577);
  // The cap of 1000 ends the loop if the sprite never hides; the caller's length check then fails
  // instead of the test hanging.
  while (a.sprite >= 0 && frames.size() < 1000) {
    w.tick();
    // The tick may have just hidden the object, and there is no sprite record to read once sprite
    // is -1.
    if (a.sprite >= 0) frames.push_back(w.sprite_of(a).mask - 577);
  }
  return frames;
}

TEST(GroundAmbient, WaitsThenPlaysOnAFreeCellOnSolidGround) {
  kit::test_world w;
  ground_level(w);
  auto& a = w.add<ground_ambient>(5, 5);
  EXPECT_EQ(a.depth, 17);
  EXPECT_EQ(a.kind, kind_inert);
  EXPECT_EQ(a.state, 20);
  EXPECT_GE(a.timer, 500);
  EXPECT_LT(a.timer, 1000);
  EXPECT_EQ(a.sprite, -1);

  int seen_a = 0, seen_b = 0;
  for (int showing = 0; showing < 12; ++showing) {
    // Read before running, because the timer is drawn anew for each wait. Only a lower bound is
    // checked: the object may take longer than its timer to appear.
    int32_t wait = a.timer;
    int ticks = w.run_until([&] { return a.sprite >= 0; }, 5000);
    EXPECT_GT(ticks, wait) << showing;
    ASSERT_GE(a.sprite, 0);
    EXPECT_EQ(a.cell_y, 19);
    EXPECT_NE(a.cell_x % 3, 0) << "an occupied cell";
    EXPECT_EQ(cell_code_at(current_map, a.cell_x, a.cell_y), 0);
    EXPECT_EQ(w.pixel_of(a), (cell{resting_x(a.cell_x), resting_y(19)}));
    EXPECT_EQ(a.state, idle);
    // Keep the slot number now; after the showing the field no longer holds it, and the slot must
    // be seen to be free.
    int sprite = a.sprite;
    std::vector<int> frames = one_showing(w, a);
    EXPECT_FALSE(w.scene().allocated(sprite));
    EXPECT_EQ(a.state, 20);
    EXPECT_GE(a.timer, 500);
    EXPECT_LT(a.timer, 1000);
    // 43 or 64 frames at 0.2 a tick, from the tick it was placed on.
    ASSERT_TRUE(frames.size() == 216 || frames.size() == 321) << frames.size();
    (frames.size() == 216 ? seen_a : seen_b)++;
    EXPECT_EQ(frames.front(), 0);
    EXPECT_EQ(frames.back(), 0);
    // Frame numbers must climb and fall in steps of at most one, peak at 5 and begin and end at 0.
    int highest = 0, fives = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
      highest = std::max(highest, frames[i]);
      fives += frames[i] == 5;
      EXPECT_LE(std::abs(frames[i] - frames[i - 1]), 1) << i;
    }
    EXPECT_EQ(highest, 5);
    // At 0.2 a tick each animation frame lasts five ticks, so the short run holds frame 5 for two
    // animation frames (10 ticks) and the long run for five (25 ticks).
    EXPECT_EQ(fives, frames.size() == 216 ? 10 : 25);
  }
  EXPECT_GT(seen_a, 0);
  EXPECT_GT(seen_b, 0);
}

TEST(GroundAmbient, AnInstalledBackdropTestAlsoDecides) {
  // The destructor clears the global hook even when a failed ASSERT leaves the test early.
  struct restore {
    ~restore() { ground_backdrop_fits = nullptr; }
  } restore_after;
  // Static, because the lambda captures nothing and can reach only static storage; cleared below
  // because it keeps its contents if the test runs again in the same process.
  static std::vector<cell> asked;
  asked.clear();
  ground_backdrop_fits = [](int px, int py) {
    asked.push_back({px, py});
    return px == resting_x(7);
  };
  kit::test_world w;
  ground_level(w);
  auto& a = w.add<ground_ambient>(5, 5);
  for (int showing = 0; showing < 3; ++showing) {
    // The limit is higher than in the first test because the hook turns down every column but 7.
    w.run_until([&] { return a.sprite >= 0; }, 20000);
    EXPECT_EQ(w.cell_of(a), (cell{7, 19}));
    one_showing(w, a);
  }
  ASSERT_FALSE(asked.empty());
  for (const cell& p : asked) {
    EXPECT_EQ((p.x - 30) % 20, 0);
    EXPECT_EQ(p.y, 19 * 24 - 1) << "asked only for fitting cells, just above them";
  }
}

TEST(GroundAmbient, NeverShowsWithoutSolidGround) {
  kit::test_world w;
  w.map(fixtures::jlev_writer().row(20, 0, 36, ledge));
  w.define(ledge, cell_floor);
  auto& a = w.add<ground_ambient>(5, 5);
  // Five times the longest wait, so the timer has had time to run out and the missing solid ground
  // is what keeps it hidden.
  w.run(5000);
  EXPECT_EQ(a.sprite, -1);
  EXPECT_EQ(a.state, 20);
  EXPECT_EQ(w.scene().in_use(), 0);
}

TEST(GroundAmbient, AnswersNothingAndStaysPut) {
  kit::test_world w;
  auto& a = w.add<ground_ambient>(5, 5);
  for (uint8_t type = msg_hit; type <= msg_raise; ++type)
    for (intptr_t arg : {0, 1, 100, 400}) EXPECT_EQ(w.send(a, type, arg), 0);
  EXPECT_EQ(kit::test_world::object_count(), 1);
  EXPECT_EQ(a.state, 20);
}

TEST(GroundAmbient, DoesNothingWhileNotMoving) {
  kit::test_world w;
  ground_level(w);
  auto& a = w.add<ground_ambient>(5, 5);
  a.moving = 0;
  int32_t timer = a.timer;
  // Twice the longest wait: a timer that still counted would show up as a changed value or a
  // sprite.
  w.run(2000);
  EXPECT_EQ(a.timer, timer);
  EXPECT_EQ(a.sprite, -1);
}

}  // namespace
