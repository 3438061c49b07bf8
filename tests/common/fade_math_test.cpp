#include "common/fade_math.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<uint8_t> run(common::fade_work& w, int first, int count, int steps) {
  std::vector<uint8_t> out(3 * count);
  for (int s = 0; s < steps; ++s) common::fade_step(w, first, count, out.data());
  return out;
}

TEST(FadeMath, TowardsTargetLandsExactlyOnTheLastStep) {
  std::mt19937 gen(5);
  for (int steps : {1, 2, 7, 25, 64, 128}) {
    std::vector<uint8_t> start(768), target(768);
    for (auto& v : start) v = uint8_t(gen());
    for (auto& v : target) v = uint8_t(gen());
    common::fade_work w;
    common::fade_load(w, start.data());
    common::fade_prepare(w, 1, 254, steps, 0x10000, common::fade_towards_color, target.data() + 3);
    auto out = run(w, 1, 254, steps);
    for (int i = 0; i < 3 * 254; ++i) ASSERT_EQ(out[i], target[3 + i]) << "steps " << steps << " i " << i;
    // Entries outside the range keep their colour.
    EXPECT_EQ(w.current[0] >> 8, start[0]);
    EXPECT_EQ(w.current[767] >> 8, start[767]);
  }
}

TEST(FadeMath, BlackOverTwentyFiveStepsPassesThroughHalfWay) {
  std::vector<uint8_t> white(768, 255), black(768, 0);
  common::fade_work w;
  common::fade_load(w, white.data());
  common::fade_prepare(w, 0, 256, 25, 0x10000, common::fade_towards_color, black.data());
  auto mid = run(w, 0, 256, 12);
  EXPECT_NEAR(mid[0], 255 - 12 * 255 / 25, 1);
  auto end = run(w, 0, 256, 13);
  for (auto v : end) ASSERT_EQ(v, 0);
}

TEST(FadeMath, PartialAmountGreyAndBrighter) {
  std::vector<uint8_t> pal(768, 0), black(768, 0);
  pal[0] = 200; pal[1] = 100; pal[2] = 0;
  common::fade_work w;

  common::fade_load(w, pal.data());
  common::fade_prepare(w, 0, 1, 10, 0x8000, common::fade_towards_color, black.data());
  auto half = run(w, 0, 1, 10);
  EXPECT_EQ(half[0], 100);
  EXPECT_EQ(half[1], 50);

  common::fade_load(w, pal.data());
  common::fade_prepare(w, 0, 1, 4, 0x10000, common::fade_towards_grey, nullptr);
  auto grey = run(w, 0, 1, 4);
  // (3 x 200 + 6 x 100 + 0) / 10 = 120
  EXPECT_EQ(grey[0], 120);
  EXPECT_EQ(grey[1], 120);
  EXPECT_EQ(grey[2], 120);

  common::fade_load(w, pal.data());
  common::fade_prepare(w, 0, 1, 5, 0x4000, common::fade_brighter, nullptr);
  auto bright = run(w, 0, 1, 5);
  EXPECT_EQ(bright[0], 250);
  EXPECT_EQ(bright[1], 125);
  EXPECT_EQ(bright[2], 0);
  // Brightening caps at 255.
  common::fade_load(w, pal.data());
  common::fade_prepare(w, 0, 1, 2, 0x10000, common::fade_brighter, nullptr);
  EXPECT_EQ(run(w, 0, 1, 2)[0], 255);
}

TEST(FadeMath, RangesPastThePaletteAreCut) {
  std::vector<uint8_t> pal(768, 100), target(3 * 300, 0);
  common::fade_work w;
  common::fade_load(w, pal.data());
  common::fade_prepare(w, 250, 50, 1, 0x10000, common::fade_towards_color, target.data());
  std::vector<uint8_t> out(3 * 50, 7);
  common::fade_step(w, 250, 50, out.data());
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[3 * 6], 7);   // beyond entry 255 nothing is written
  EXPECT_EQ(w.current[3 * 249] >> 8, 100);
}

}  // namespace
