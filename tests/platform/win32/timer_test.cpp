// Window timers on the headless host's virtual clock.
#include "user_support.h"

namespace {

using namespace win32;
using namespace user_test;

// Sets timers on windows and checks at which virtual instants, in microseconds, their WM_TIMER
// messages come. The clock is the headless host's, so the differences are compared exactly,
// without tolerance. The helper takes messages through GetMessage, notes the time of each WM_TIMER
// and dispatches it, after which last() can tell which window and timer it was for.
class TimerTest : public UserTest {
 protected:
  // Takes messages with GetMessage until `n` WM_TIMER have come; the
  // virtual instants they came at.
  std::vector<uint64_t> timers(int n) {
    std::vector<uint64_t> at;
    MSG m;
    while (int(at.size()) < n && GetMessage(&m, nullptr, 0, 0)) {
      if (m.message == WM_TIMER) at.push_back(host::now_us());
      DispatchMessage(&m);
    }
    return at;
  }
};

TEST_F(TimerTest, TimersComeOncePerPeriodOnTheHostClock) {
  HWND w = make_window(WS_POPUP, 0, 0, 0, 0);
  const uint64_t start = host::now_us();
  EXPECT_EQ(SetTimer(w, 7, 50, nullptr), 7u);
  const std::vector<uint64_t> at = timers(3);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_EQ(at[0] - start, 50'000u);
  EXPECT_EQ(at[1] - at[0], 50'000u);
  const seen* s = last(WM_TIMER);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->hwnd, w);
  EXPECT_EQ(s->wparam, 7u);
}

TEST_F(TimerTest, AKilledTimerAndADestroyedWindowGiveNoMore) {
  HWND w = make_window(WS_POPUP, 0, 0, 0, 0);
  SetTimer(w, 1, 20, nullptr);
  EXPECT_TRUE(KillTimer(w, 1));
  EXPECT_FALSE(KillTimer(w, 1));
  HWND other = make_window(WS_POPUP, 0, 0, 0, 0);
  SetTimer(other, 2, 30, nullptr);
  SetTimer(w, 3, 10, nullptr);
  DestroyWindow(w);
  // Timer 3 was due after 10 ms, before the other window's 30 ms. Had it outlived its window, it
  // would have come first.
  ASSERT_EQ(timers(1).size(), 1u);
  EXPECT_EQ(last(WM_TIMER)->hwnd, other);
  EXPECT_EQ(SetTimer(w, 4, 10, nullptr), 0u) << "no window, no timer";
}

TEST_F(TimerTest, ShortPeriodsCountAsTenMilliseconds) {
  HWND w = make_window(WS_POPUP, 0, 0, 0, 0);
  const uint64_t start = host::now_us();
  SetTimer(w, 1, 1, nullptr);
  ASSERT_EQ(timers(1).size(), 1u);
  // The 1 ms asked for is raised to 10 ms, which is 10'000 microseconds.
  EXPECT_EQ(host::now_us() - start, 10'000u);
}

}  // namespace
