/*
 * Checks a palette fade made step by step: fade_load takes the colours, fade_prepare sets the
 * range, step count, amount and kind, and fade_step then runs once per step. The state between
 * steps lives in fade_work, so a fade can be run in several parts. The tests pin the colours at
 * the last step, near half way and past the palette's end.
 */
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
    // The target pointer stands for the first faded entry, hence the 3 bytes skipped for entry 1.
    // The output of run begins at the same entry.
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
  // Twelve of 25 steps take off 12 * 255 / 25 = 122, leaving about 133. The 13 calls below finish
  // the same fade.
  auto mid = run(w, 0, 256, 12);
  EXPECT_NEAR(mid[0], 255 - 12 * 255 / 25, 1);
  auto end = run(w, 0, 256, 13);
  for (auto v : end) ASSERT_EQ(v, 0);
}

TEST(FadeMath, PartialAmountGreyAndBrighter) {
  // One entry of (200, 100, 0), faded each way.
  struct {
    const char* what;
    common::fade_kind kind;
    int steps;
    // A fraction of 0x10000: 0x4000 brightens 200 by a quarter to 250, and 0x10000 doubles it to
    // 400, which is held at 255.
    int32_t amount;
    uint8_t want[3];
  } cases[] = {
      {"half way to black", common::fade_towards_color, 10, 0x8000, {100, 50, 0}},
      {"grey: (3 x 200 + 6 x 100 + 0) / 10", common::fade_towards_grey, 4, 0x10000, {120, 120, 120}},
      {"a quarter brighter", common::fade_brighter, 5, 0x4000, {250, 125, 0}},
      {"twice as bright, capped", common::fade_brighter, 2, 0x10000, {255, 200, 0}},
  };
  std::vector<uint8_t> pal(768, 0), black(768, 0);
  pal[0] = 200;
  pal[1] = 100;
  for (auto& c : cases) {
    common::fade_work w;
    common::fade_load(w, pal.data());
    common::fade_prepare(w, 0, 1, c.steps, c.amount, c.kind, black.data());
    auto out = run(w, 0, 1, c.steps);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], c.want[i]) << c.what << " component " << i;
  }
}

TEST(FadeMath, RangesPastThePaletteAreCut) {
  std::vector<uint8_t> pal(768, 100), target(3 * 300, 0);
  common::fade_work w;
  common::fade_load(w, pal.data());
  common::fade_prepare(w, 250, 50, 1, 0x10000, common::fade_towards_color, target.data());
  std::vector<uint8_t> out(3 * 50, 7);
  common::fade_step(w, 250, 50, out.data());
  EXPECT_EQ(out[0], 0);
  // Entries 250 to 255 make six, so byte 18 is the first behind them and keeps its filler 7.
  EXPECT_EQ(out[3 * 6], 7);   // beyond entry 255 nothing is written
  EXPECT_EQ(w.current[3 * 249] >> 8, 100);
}

}  // namespace
