/*
 * Checks random draws, the scaling of time by game speed, waits on the clock and file lengths. The
 * clock tests run on the headless host, where a test moves time forward itself and compares
 * host::now_us before and after a wait. Clock readings count 65536 to the second, host times are
 * in microseconds. The random source and the game speed are shared state, so tests that change
 * them set them back.
 */
#include "winlib/clock.h"

#include <gtest/gtest.h>

#include "data/archive.h"
#include "fixtures/arc_writer.h"
#include "fixtures/bytes.h"
#include "fixtures/temp_folder.h"
#include "platform/host/headless.h"
#include "platform/win32/messages.h"
#include "platform/win32/mmsystem.h"
#include "platform/win32/user.h"
#include "tests/winlib/test_screen.h"
#include "winlib/graph_state.h"

using namespace winlib;

namespace {

TEST(Random, SeededGeneratorAndSourceSelection) {
  rnd_seed(0);
  // From seed 0 the first state is just the increment 0x3039, and the draw is the state with its
  // halves swapped.
  EXPECT_EQ(rnd_raw(), 0x30390000u);
  uint32_t state = 0x3039u * 0x41C64E6Du + 0x3039u;
  EXPECT_EQ(rnd_raw(), (state << 16) | (state >> 16));
  // The same seed gives the same draws, as both machines of a network game need.
  rnd_seed(99);
  uint32_t a[4], b[4];
  for (auto& v : a) v = rnd(1000);
  rnd_seed(99);
  for (auto& v : b) v = rnd(1000);
  EXPECT_EQ(0, memcmp(a, b, sizeof a));
  rnd_select(0);
  EXPECT_EQ(rnd_source, rnd_hw);
  rnd_select(1);
  EXPECT_EQ(rnd_source, rnd_lcg);
  // Leaves rnd_hw selected for the tests that follow.
  rnd_select(0);
}

int draws = 0;
// Returns all ones, so a masked draw shows the mask itself, and draws tells how often it was
// asked.
uint32_t counting() { return ++draws, 0xFFFFFFFF; }

TEST(Random, ZeroAndOneDrawNothing) {
  rnd_source = counting;
  draws = 0;
  EXPECT_EQ(rnd(0), 0u);
  EXPECT_EQ(rnd(1), 0u);
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(rnd(0x80000000u), 0x7FFFFFFFu);   // mask 0x7FFFFFFF, one draw
  EXPECT_EQ(draws, 1);
  rnd_select(0);
  for (int i = 0; i < 100; ++i) ASSERT_LT(rnd(3), 3u);
}

TEST(ClockScale, SixGameSpeeds) {
  // Speeds 1 to 5 scale by 1/4, 1/2, 1, 2 and 4, and 0 stops time. 0x3333 is 13107; a quarter,
  // 3276.75, is cut to 0xCCC. Speed 9 is out of range and leaves the value as it is.
  struct { int speed; int32_t in, out; } cases[] = {
      {0, 0x3333, 0}, {1, 0x3333, 0xCCC}, {2, 0x3333, 0x1999}, {3, 0x3333, 0x3333},
      {4, 0x3333, 0x6666}, {5, 0x3333, 0xCCCC}, {1, -8, -2}, {9, 0x100, 0x100},
  };
  for (auto c : cases) EXPECT_EQ(clock_scale(c.in, c.speed), c.out) << c.speed;
}

class Clock : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    test_screen::open_window();
    // Comes last, so time spent opening the window is not measured.
    clock_reset();
  }
  void TearDown() override {
    test_screen::set_speed(3);
    test_screen::close();
  }
};

TEST_F(Clock, WaitReturnsAtOnceForZeroAndRestarts) {
  host::headless::advance(50000);
  const uint64_t before = host::now_us();
  int32_t t = clock_wait(0, 0);
  // 50000 microseconds are 3276 clock units, which a wait of zero still reports.
  EXPECT_GE(t, 50000LL * 65536 / 1000000);
  EXPECT_LT(host::now_us() - before, 1000u);
  EXPECT_LT(clock_raw(), 100);   // restarted
}

TEST_F(Clock, WaitForOneTickAtEachSpeed) {
  // Real microseconds one 1114/65536 s tick takes at each speed.
  struct { int speed; uint64_t us; } cases[] = {
      {1, 4 * 16998}, {2, 2 * 16998}, {3, 16998}, {4, 16998 / 2}, {5, 16998 / 4}};
  for (auto c : cases) {
    test_screen::set_speed(c.speed);
    clock_reset();
    const uint64_t start = host::now_us();
    const int32_t t = clock_wait(clock_tick, 0);
    EXPECT_GE(t, clock_tick);
    const uint64_t took = host::now_us() - start;
    EXPECT_NEAR(double(took), double(c.us), 60.0) << "speed " << c.speed;
  }
}

// Chooses Speed 100% from the window's system menu.
void choose_full_speed(win32::UINT, win32::UINT, win32::DWORD_PTR, win32::DWORD_PTR, win32::DWORD_PTR) {
  // Only posts the choice; the message takes effect when clock_wait pumps it.
  win32::PostMessage(graph_state.window, win32::WM_SYSCOMMAND, 10013, 0);
}

TEST_F(Clock, StopKeepsTheWaitPumpingUntilAnotherSpeedIsChosen) {
  // At speed 0 elapsed time scales to 0, so the wait cannot end by itself and depends on the
  // timer's message after 300 ms.
  test_screen::set_speed(0);
  clock_reset();
  const uint64_t start = host::now_us();
  ASSERT_NE(win32::timeSetEvent(300, 1, choose_full_speed, 0, win32::TIME_ONESHOT), 0u);
  const int32_t t = clock_wait(clock_tick, 0);
  EXPECT_EQ(graph_state.speed_index, 3);
  EXPECT_GE(host::now_us() - start, 300000u);
  EXPECT_GE(t, clock_tick);
}

TEST_F(Clock, CapLimitsALongStall) {
  // One second is 65536 units, far over the cap of 0x3333. The 100000 microseconds further down
  // are 6553 units, below it, and come back as measured, give or take rounding.
  host::headless::advance(1000000);
  EXPECT_EQ(clock_wait(clock_tick, 0x3333), 0x3333);
  host::headless::advance(100000);
  int32_t t = clock_wait(clock_tick, 0x3333);
  EXPECT_GE(t, 100000LL * 65536 / 1000000 - 1);
  EXPECT_LT(t, 0x3333);
}

TEST_F(Clock, ElapsedStoresTheReading) {
  int64_t reading = 0;
  host::headless::advance(10000);
  // 10000 microseconds are 655.36 units, cut to 655, while the stored reading stays in
  // microseconds.
  EXPECT_GE(clock_elapsed(&reading), 655);
  EXPECT_GE(reading, 10000);
}

TEST(FileLength, PlainFileArchiveMemberAndMissingFile) {
  temp_folder dir;
  ASSERT_TRUE(fixtures::write_file(dir / "ten.bin", fixtures::bytes(10, 7)));
  EXPECT_EQ(file_length((dir / "ten.bin").c_str()), 10);
  EXPECT_EQ(file_length((dir / "none.bin").c_str()), -1);
  // A member of an open archive gives its own size, not the archive's.
  const std::string path = dir / "game.dta";
  ASSERT_TRUE(fixtures::write_file(
      path, fixtures::arc_build({{"first.bin", fixtures::bytes(300, 1)}, {"level.bin", fixtures::bytes(1234, 2)}})));
  data::data_archive archive;
  ASSERT_TRUE(data::arc_open(archive, path.c_str()));
  // A bare name is found in the open archive; no such file is on disk.
  EXPECT_EQ(file_length("level.bin"), 1234);
  EXPECT_EQ(file_length("absent.bin"), -1);
  data::arc_close(archive);
}

}  // namespace
