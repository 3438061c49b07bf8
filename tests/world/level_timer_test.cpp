// The level timer against a headless panel scene: digits, hourglass frames
// and the warning sample as the time runs down.
#include "tests/kit/fatal_trap.h"
#include "tests/kit/level_panels.h"
#include "tests/kit/sample_recorder.h"
#include "tests/kit/test_world.h"
#include "world/level_statics.h"
#include "world/level_timer.h"
#include "world/sample_slots.h"
#include "world/zone_remaps.h"
#include "world/panel_scene.h"
#include "world/policy.h"
#include "world/samples.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace world;

int icon(int k) { return 600 + k; }
int shadow(int k) { return 700 + k; }

struct timer_case {
  int32_t start;     // seconds
  int32_t step;      // ticks a call
  int calls;
  int shown;         // seconds on the digits
  int glass, glass_shadow;   // frames
  int warnings;
  bool running;      // the last call's answer
};

const timer_case cases[] = {
    {150, 1, 1, 150, 26, 26, 0, true},
    {150, 1, 60, 149, 26, 26, 0, true},
    {150, 900, 1, 135, 37, 26, 0, true},     // 26 + 900 x 23 / 1800
    {150, 1, 1799, 121, 48, 26, 0, true},
    {150, 1, 1800, 120, 48, 48, 0, true},    // the glass turns over
    {150, 1, 1809, 120, 51, 51, 0, true},    // 48 + 9 / 3
    {150, 1, 1827, 120, 26, 26, 0, true},    // and runs again
    {150, 2000, 1, 117, 48, 48, 0, true},    // a long tick turns it at once
    {11, 1, 600, 1, 33, 26, 10, true},       // warnings at 10 down to 1
    {11, 1, 660, 0, 34, 26, 11, false},      // and at 0
    {11, 1, 700, 0, 34, 26, 11, false},      // then nothing more happens
    {10, 1, 600, 0, 33, 26, 10, false},      // 10 is shown from the start
    {20, 900, 1, 5, 37, 26, 1, true},        // a jump over several seconds warns once
    {8, 600, 1, 0, 33, 26, 1, false},
    {8, 200, 3, 0, 33, 26, 3, false},
    {5000, 1, 1, 999, 26, 26, 0, true},      // three digits show at most 999
    {-5, 1, 1, 0, 26, 26, 0, false},         // no time: over at once
    {0, 1, 3, 0, 26, 26, 0, false},
};

class LevelTimer : public ::testing::TestWithParam<timer_case> {};

TEST_P(LevelTimer, CountsDown) {
  const timer_case& c = GetParam();
  kit::sample_recorder samples;
  kit::level_panels strip(1, c.start);
  bool running = true;
  for (int i = 0; i < c.calls; ++i) running = strip.tick(c.step);
  const level_timer_t& t = strip.timer();
  EXPECT_EQ(strip.seconds_shown(), c.shown);
  EXPECT_EQ(strip.scene().sprite(t.hourglass).mask, icon(c.glass));
  EXPECT_EQ(strip.scene().sprite(t.hourglass_shadow).mask, shadow(c.glass_shadow));
  EXPECT_EQ(samples.count(sample_cink1), c.warnings);
  EXPECT_EQ(int(samples.played().size()), c.warnings) << "the warning is the only sample";
  EXPECT_EQ(running, c.running);
}

INSTANTIATE_TEST_SUITE_P(Table, LevelTimer, ::testing::ValuesIn(cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(LevelTimerWarnings, OneForEachNewSecondFromTenOn) {
  kit::sample_recorder samples;
  kit::level_panels strip(1, 12);
  int last = strip.seconds_shown();
  int warned = 0;
  while (strip.tick(1)) {
    const int now = strip.seconds_shown();
    if (now != last && now <= 10) ++warned;
    ASSERT_EQ(samples.count(sample_cink1), warned) << "at " << now;
    last = now;
  }
  EXPECT_EQ(samples.count(sample_cink1), 11);
}

TEST(LevelTimerSprites, PlacesAndReleases) {
  kit::fatal_trap trap;
  kit::level_panels strip(2, 75);
  level_timer_t& t = strip.timer();
  const policy::sprite_flag_bits& f = policy::sprite_flags;
  struct {
    int16_t slot;
    int x, y, z;
  } const want[] = {{t.hourglass, 748, 570, 0},  {t.hourglass_shadow, 754, 576, -1}, {t.digits[0], 740, 590, 10},
                    {t.digits[1], 747, 590, 10}, {t.digits[2], 754, 590, 10}};
  for (const auto& w : want) {
    const sprite_record& s = strip.scene().sprite(w.slot);
    EXPECT_EQ(s.x, w.x);
    EXPECT_EQ(s.y, w.y);
    EXPECT_EQ(s.z, w.z);
    EXPECT_TRUE(s.flags & f.visible);
  }
  const sprite_record& glass = strip.scene().sprite(t.hourglass_shadow);
  EXPECT_TRUE(glass.flags & f.translucent);
  EXPECT_EQ(glass.drawer, strip.scene().sprites().drawer_slot(drawer_kind::pal_glass));
  EXPECT_EQ(strip.scene().sprite(t.digits[0]).mask, icon(16 + 0));
  EXPECT_EQ(strip.scene().sprite(t.digits[1]).mask, icon(16 + 7));
  EXPECT_EQ(strip.scene().sprite(t.digits[2]).mask, icon(16 + 5));

  // A second create without a release would lose five sprites.
  EXPECT_EQ(kit::fatal_text([&] { timer_create(t, 30); }), "timer_create - the level timer already exists");
  EXPECT_EQ(strip.scene().sprites().in_use(), 5);
  timer_release(t);
  EXPECT_EQ(strip.scene().sprites().in_use(), 0);
  EXPECT_EQ(t.created, 0);
  timer_release(t);   // nothing left to give back
  timer_create(t, 30);
  EXPECT_EQ(strip.scene().sprites().in_use(), 5);
  EXPECT_EQ(strip.seconds_shown(), 30);
}

TEST(LevelTimerAdd, AddsSecondsWithoutAWarning) {
  kit::sample_recorder samples;
  kit::level_panels strip(1, 5);
  strip.tick(1);
  timer_add(strip.timer(), 3);
  EXPECT_EQ(strip.seconds_shown(), 8);
  EXPECT_EQ(strip.timer().remaining, 8 * 60 - 1);
  timer_add(strip.timer(), 2000000000);   // hourglass bonuses never wrap the time round
  EXPECT_EQ(strip.seconds_shown(), 999);
  EXPECT_GT(strip.timer().remaining, 0);
  EXPECT_EQ(samples.count(sample_cink1), 0);
  EXPECT_TRUE(strip.tick(60));
}

TEST(LevelPanelsKit, RunsWithTheWorld) {
  kit::test_world w;
  kit::level_panels strip(2, 3);
  auto& o = w.add<kit::test_object>(5, 3);
  (void)o;
  strip.run(w, 120);
  EXPECT_EQ(strip.seconds_shown(), 1);
  EXPECT_EQ(w.samples().count(sample_cink1), 2);
  EXPECT_EQ(strip.panel(1).origin, 320);
}

}  // namespace

namespace {

TEST(LevelModule, ReleasedExplicitlyOnceAndAgainHarmlessly) {
  kit::level_panels strip(1, 30);
  world::zone_remaps.pal[0][1] = 9;
  world::level_module_release();
  EXPECT_EQ(strip.scene().sprites().in_use(), 0) << "the timer's sprites are back in the scene";
  EXPECT_EQ(world::level_timer.created, 0);
  EXPECT_EQ(world::samples_loaded(), 0);
  EXPECT_EQ(world::zone_remaps.pal[0][1], 1);
  world::level_module_release();
  // Without a panel scene (destroyed and unbound) the timer's slots are only
  // forgotten.
  world::timer_create(world::level_timer, 5);
  const world::panel_scene* before = world::bind_panel_scene(nullptr);
  kit::fatal_trap trap;
  world::level_module_release();
  EXPECT_EQ(world::level_timer.created, 0);
  world::bind_panel_scene(before);
  EXPECT_EQ(strip.scene().sprites().in_use(), 5);
}

}  // namespace
