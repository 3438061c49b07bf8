// The logo at program start in the Windows build: its fades and holds on
// the game clock, and a key that jumps to the last fade-out.
#include "flow/logo.h"

#include "data/archive.h"
#include "platform/host/headless.h"
#include "tests/flow/screens/screen_driver.h"

#include <gtest/gtest.h>

namespace {

using namespace screen_test;

// The logo reads its files through the open archives: the DOS game's holds both.
struct Logo : ::testing::Test {
  screen_driver d;
  data::data_archive archive;
  void SetUp() override { ASSERT_TRUE(data::arc_open(archive, (sample_folder() + "vmdata.dta").c_str())); }

  // What the last frame shows in the middle of the screen, where both the
  // logo and the word stand.
  static std::vector<uint8_t> middle() { return area(screen_driver::frame(), 300, 280, 200, 40); }
};

TEST_F(Logo, WithoutKeysItFadesHoldsAndEndsOnTheWord) {
  const double start = d.now();
  flow::run_logo();
  // 0.1 + 0.2 + 2.5 + 0.5 + 0.2 + 2.5 + 0.5 seconds of the game clock.
  EXPECT_NEAR(d.now() - start, 6.5, 0.15);
  EXPECT_FALSE(any_lit(d.frame_rgb())) << "faded to black";
  // Three frames were shown: the cleared screen, the logo, "Presents...".
  EXPECT_EQ(host::headless::frame_hashes(host::headless::displays().front()).size(), 3u);
}

TEST_F(Logo, AKeyInTheFirstHoldJumpsToTheFadeOut) {
  const double start = d.now();
  d.tap(1.0, vk_space);
  flow::run_logo();
  // 1.0 s and the last fade-out: "Presents..." never shows.
  EXPECT_NEAR(d.now() - start, 1.5, 0.15);
  EXPECT_FALSE(any_lit(d.frame_rgb()));
  EXPECT_EQ(host::headless::frame_hashes(host::headless::displays().front()).size(), 2u);
}

TEST_F(Logo, AKeyDuringTheFirstFadeStillEndsBlack) {
  const double start = d.now();
  d.tap(0.15, vk_space);
  flow::run_logo();
  EXPECT_LT(d.now() - start, 1.0);
  EXPECT_FALSE(any_lit(d.frame_rgb()));
}

TEST_F(Logo, WithoutItsFilesItStillEndsEachWait) {
  data::arc_close(archive);
  const double start = d.now();
  flow::run_logo();
  // The two fades in have no palette to fade to: their waits end at once.
  EXPECT_NEAR(d.now() - start, 6.1, 0.15);
}

}  // namespace
