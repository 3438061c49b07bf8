/*
 * Checks that the performance counter runs in microseconds on the virtual clock and that polling
 * moves it on, so that busy waits end.
 */
#include <gtest/gtest.h>

#include "platform/host/headless.h"
#include "platform/win32/perf.h"

namespace {

using namespace win32;

TEST(PerformanceCounter, OneMegahertzOnTheVirtualClock) {
  ASSERT_TRUE(host::init());
  host::headless::reset();
  LARGE_INTEGER f{}, a{}, b{};
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  EXPECT_EQ(f.QuadPart, 1000000);
  ASSERT_TRUE(QueryPerformanceCounter(&a));
  host::headless::advance(2500);
  ASSERT_TRUE(QueryPerformanceCounter(&b));
  EXPECT_GE(b.QuadPart - a.QuadPart, 2500);
  // Reading the counter moves the clock too, so the two reads may add a poll step each.
  EXPECT_LE(b.QuadPart - a.QuadPart, 2500 + 2 * int64_t(host::poll_step_us));
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST(PerformanceCounter, BusyWaitEndsAfterABoundedNumberOfReads) {
  ASSERT_TRUE(host::init());
  host::headless::reset();
  LARGE_INTEGER start{}, now{};
  QueryPerformanceCounter(&start);
  // A read moves the clock by one step, so the wait takes 17000 divided by that step; the limit of
  // a million ends a loop whose clock stands still.
  int reads = 0;
  do {
    QueryPerformanceCounter(&now);
    ++reads;
  } while (now.LowPart() - start.LowPart() < 17000 && reads < 1000000);
  EXPECT_EQ(reads, int(17000 / host::poll_step_us));
}

}  // namespace
