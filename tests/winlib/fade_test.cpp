#include "winlib/fade.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/host/headless.h"
#include "tests/winlib/test_screen.h"
#include "winlib/clock.h"
#include "winlib/palette.h"

using namespace winlib;

namespace {

using palette = std::vector<uint8_t>;

class Fade : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    win32::test::reset_timer_caps();
  }
  void TearDown() override {
    for (int s = 0; s < palstream_count; ++s) palstream_stop(s);
    win32::test::reset_timer_caps();
    test_screen::close();
  }
  static palette screen() {
    palette p(768, 0);
    push_palrange(0, 256);
    getpal(p.data());
    pop_palrange();
    return p;
  }
  static void set_all(uint8_t v) {
    push_palrange(0, 256);
    setpal_fill(v);
    pop_palrange();
  }
  static bool range_is(const palette& p, int first, int count, uint8_t v) {
    for (int i = 3 * first; i < 3 * (first + count); ++i)
      if (p[i] != v) return false;
    return true;
  }
  // Advances the virtual clock to `at_us` after the start of the test.
  void at(uint64_t at_us) { host::headless::advance(at_us - host::now_us()); }
};

TEST_F(Fade, BlackReachesItsTargetAtTheExactInstant) {
  test_screen::open_full();
  set_all(255);
  const palette before = screen();
  ASSERT_EQ(palstream_black(0, 0x8000, 0x10000, 0, 256), 1);   // 25 steps of 20 ms
  at(499999);
  EXPECT_EQ(palstreams[0].steps_left.load(), 1);
  EXPECT_FALSE(range_is(screen(), 1, 254, 0));
  at(500000);
  EXPECT_EQ(palstreams[0].steps_left.load(), 0);
  const palette p = screen();
  EXPECT_TRUE(range_is(p, 1, 254, 0));
  EXPECT_EQ(memcmp(&p[3 * 255], &before[3 * 255], 3), 0);   // outside the usable entries
  EXPECT_EQ(memcmp(&p[0], &before[0], 3), 0);
  EXPECT_EQ(kept_palette[3 * 100], 0);
  EXPECT_NE(palstream_timer(), 0u);   // a finished fade leaves the timer idle, not ended
}

TEST_F(Fade, ShortDurationsRunOneStepAndSlowTimersTakeLonger) {
  test_screen::open_full();
  set_all(0);
  ASSERT_EQ(palstream_white(0, 1000, 0x10000, 1, 254), 1);
  EXPECT_EQ(palstreams[0].steps_left.load(), 1);
  at(20000);
  EXPECT_TRUE(range_is(screen(), 1, 254, 255));
  palstream_stop(0);
  EXPECT_EQ(palstream_timer(), 0u);
  EXPECT_EQ(win32::test::periods_begun(), 0);

  win32::test::set_timer_caps(40, 1000);
  const uint64_t t0 = host::now_us();
  ASSERT_EQ(palstream_black(0, 0x8000, 0x10000, 1, 254), 1);
  at(t0 + 999999);
  EXPECT_EQ(palstreams[0].steps_left.load(), 1);
  at(t0 + 1000000);
  EXPECT_TRUE(range_is(screen(), 1, 254, 0));
}

TEST_F(Fade, TwoFadesAtOnceOnDisjointRanges) {
  test_screen::open_full();
  set_all(100);
  palette target(768, 0);
  for (int e = 0; e < 256; ++e) target[3 * e] = uint8_t(e), target[3 * e + 2] = uint8_t(255 - e);
  ASSERT_EQ(palstream_white(0, 0x8000, 0x10000, 1, 99), 1);
  at(host::now_us() + 100000);   // the second starts from the first's live colours
  ASSERT_EQ(palstream_palette(1, 0x4000, target.data(), 0x10000, 100, 155), 1);
  palstream_wait(1);
  palstream_wait(0);
  const palette p = screen();
  EXPECT_TRUE(range_is(p, 1, 99, 255));
  for (int e = 100; e < 255; ++e) {
    ASSERT_EQ(p[3 * e], e);
    ASSERT_EQ(p[3 * e + 1], 0);
    ASSERT_EQ(p[3 * e + 2], 255 - e);
  }
}

TEST_F(Fade, BusyStartStopAndWindowRange) {
  test_screen::open_window();
  set_all(50);
  const palette before = screen();
  EXPECT_EQ(palstream_black(0, 0, 0x10000, 0, 256), 0);   // zero duration
  ASSERT_EQ(palstream_white(0, 0x8000, 0x10000, 0, 256), 1);
  EXPECT_EQ(palstreams[0].first, 10);
  EXPECT_EQ(palstreams[0].count, 236);
  EXPECT_EQ(palstream_black(0, 0x8000, 0x10000, 0, 256), 0);   // busy
  palstream_wait(0);
  const palette p = screen();
  EXPECT_TRUE(range_is(p, 10, 236, 255));
  EXPECT_EQ(memcmp(&p[0], &before[0], 30), 0);
  EXPECT_EQ(memcmp(&p[3 * 246], &before[3 * 246], 30), 0);

  palstream_wait(2);   // idle: returns at once
  ASSERT_EQ(palstream_black(1, 0x8000, 0x10000, 10, 100), 1);
  palstream_stop(0);   // idle stream: the timer stays for stream 1
  EXPECT_NE(palstream_timer(), 0u);
  at(host::now_us() + 200000);
  palstream_stop(1);   // stopped half way: the window gets the kept colours
  EXPECT_EQ(palstream_timer(), 0u);
  EXPECT_EQ(palstreams[1].steps_left.load(), 0);
  const palette half = screen();
  EXPECT_GT(half[3 * 50], 0);
  EXPECT_LT(half[3 * 50], 255);
  EXPECT_EQ(half[3 * 50], kept_palette[3 * 50]);
}

TEST_F(Fade, ClosingTheScreenEndsARunningFadeFirst) {
  test_screen::open_full();
  ASSERT_EQ(palstream_black(0, 0x10000, 0x10000, 0, 256), 1);
  at(100000);
  test_screen::close();   // the palette goes; no tick may reach it afterwards
  EXPECT_EQ(palstream_timer(), 0u);
  EXPECT_EQ(palstreams[0].steps_left.load(), 0);
  at(2000000);
}

TEST_F(Fade, RefusedTimerStartsNothing) {
  test_screen::open_full();
  struct { const char* point; } cases[] = {{"winmm.timeGetDevCaps"}, {"winmm.timeBeginPeriod"}, {"winmm.timeSetEvent"}};
  for (auto c : cases) {
    host::fault_arm(c.point, 1);
    EXPECT_EQ(palstream_black(0, 0x8000, 0x10000, 1, 254), 0) << c.point;
    EXPECT_EQ(palstreams[0].steps_left.load(), 0);
    EXPECT_EQ(palstream_timer(), 0u);
    EXPECT_EQ(win32::test::periods_begun(), 0) << c.point;
  }
  EXPECT_EQ(palstream_black(0, 0x8000, 0x10000, 1, 254), 1);
}

// The timer thread against the main thread: a real thread ticks as fast as
// it can while the main thread starts and stops fades. Every fade that runs
// to its end must end exactly on its target, whatever ticks were skipped.
TEST_F(Fade, GuardKeepsStreamsWholeUnderConcurrentTicks) {
  test_screen::open_full();
  set_all(0);
  // The ticker stops and is joined on every way out of the test.
  struct ticker_thread {
    std::atomic<bool> done{false};
    std::thread thread{[this] {
      while (!done.load()) palstream_morph(0, 0, 0, 0, 0);
    }};
    ~ticker_thread() {
      done = true;
      thread.join();
    }
  } ticker;
  for (int round = 0; round < 200; ++round) {
    const uint8_t target = round % 2 ? 0 : 255;
    const int first = 1 + (round % 3) * 80, count = 80;
    ASSERT_EQ(palstream_color(0, 0x4000, target, target, target, 0x10000, first, count), 1);
    ASSERT_EQ(palstream_color(1, 0x2000, 30, 60, 90, 0x10000, 250, 4), 1);
    if (round % 5 == 4) {
      palstream_stop(0);   // mid-fade stop races the ticks too
      palstream_stop(1);
      continue;
    }
    while (palstreams[0].steps_left.load() > 0 || palstreams[1].steps_left.load() > 0)
      std::this_thread::yield();
    const palette p = screen();
    ASSERT_TRUE(range_is(p, first, count, target)) << "round " << round;
    ASSERT_EQ(p[3 * 250], 30);
    ASSERT_EQ(p[3 * 253 + 2], 90);
    palstream_stop(0);
  }
}

}  // namespace

namespace {

// A failure met on the timer thread is reported by the main thread at its
// next fade call, with the DirectDraw error box and exit code 255.
TEST(FadeDeathTest, TickFailureEndsTheProgramFromTheMainThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        host::init();
        host::headless::reset();
        test_screen::open_full();
        palstream_black(0, 0x8000, 0x10000, 1, 254);
        host::fault_arm("ddraw.SetEntries", int(0x80004005u), -1);
        std::thread([] { palstream_morph(0, 0, 0, 0, 0); }).join();
        const int16_t left = palstreams[0].steps_left.load();
        palstream_morph(0, 0, 0, 0, 0);   // later ticks leave the streams alone
        if (palstreams[0].steps_left.load() != left) std::_Exit(3);
        palstream_wait(0);
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(255), "");
}

// A screen that runs its frames without waiting for the fade ends as well:
// the clock's wait reports the failure.
TEST(FadeDeathTest, TickFailureEndsTheProgramAtTheNextClockWait) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        host::init();
        host::headless::reset();
        test_screen::open_full();
        palstream_black(0, 0x8000, 0x10000, 1, 254);
        host::fault_arm("ddraw.SetEntries", int(0x80004005u), -1);
        std::thread([] { palstream_morph(0, 0, 0, 0, 0); }).join();
        clock_wait(0, 0);
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(255), "");
}

}  // namespace
