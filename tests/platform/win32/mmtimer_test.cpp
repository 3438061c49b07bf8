/*
 * Drives multimedia timers on the headless host's virtual clock. Timers are set in milliseconds
 * while the clock advances in microseconds, and the callbacks run during advance; record notes id
 * and instant in calls, which the tests then read. The timer caps and calls outlive a single test,
 * so the fixture resets them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/headless.h"
#include "platform/win32/mmsystem.h"

namespace {

using namespace win32;

struct fired {
  UINT id;
  uint64_t at_us;
};
std::vector<fired> calls;

// 77 is what the tests pass to timeSetEvent along with this callback, so a wrong user argument
// fails here.
void record(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  calls.push_back({id, host::now_us()});
  EXPECT_EQ(user, 77u);
}

class MmTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    test::reset_timer_caps();
    calls.clear();
  }
  // Caps of 25 to 500 left behind would refuse the 10 and 20 ms timers of other tests.
  void TearDown() override { test::reset_timer_caps(); }
};

TEST_F(MmTimer, PeriodicFiresAtItsVirtualInstantsUntilKilled) {
  UINT id = timeSetEvent(20, 1, record, 77, TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  // 100000 us is 100 ms, five periods of 20 ms; the fifth falls on the very end of the advance and
  // still counts.
  host::headless::advance(100000);
  ASSERT_EQ(calls.size(), 5u);
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].id, id);
    EXPECT_EQ(calls[i].at_us, 20000 * (i + 1));
  }
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  host::headless::advance(100000);
  EXPECT_EQ(calls.size(), 5u);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST_F(MmTimer, OneShotFiresOnce) {
  UINT id = timeSetEvent(30, 1, record, 77, TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  host::headless::advance(200000);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].at_us, 30000u);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);   // it is gone
}

// Kills its own timer from inside the callback and arms a one-shot, as a
// driver that changes its rate does.
UINT self_id = 0;
int rearmed = 0;
void rearm(UINT id, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  EXPECT_EQ(id, self_id);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  ++rearmed;
  // The new timer is periodic, so the kill above is what stops it from firing again. The first two
  // calls arm a successor and the third does not, which ends the chain at 3 although 100 ms would
  // hold ten periods.
  if (rearmed < 3) self_id = timeSetEvent(10, 1, rearm, 0, TIME_PERIODIC);
}

TEST_F(MmTimer, CallbackMayKillItselfAndArmAnother) {
  self_id = timeSetEvent(10, 1, rearm, 0, TIME_PERIODIC);
  rearmed = 0;
  host::headless::advance(100000);
  EXPECT_EQ(rearmed, 3);
}

TEST_F(MmTimer, CapsPeriodsAndRefusals) {
  TIMECAPS caps{};
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_GE(caps.wPeriodMin, 1u);
  EXPECT_EQ(timeGetDevCaps(&caps, 4), TIMERR_STRUCT);

  test::set_timer_caps(25, 500);
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 25u);
  EXPECT_EQ(caps.wPeriodMax, 500u);
  EXPECT_EQ(timeBeginPeriod(20), TIMERR_NOCANDO);
  EXPECT_EQ(timeSetEvent(20, 1, record, 77, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(25, 1, nullptr, 77, TIME_PERIODIC), 0u);

  EXPECT_EQ(timeBeginPeriod(25), TIMERR_NOERROR);
  EXPECT_EQ(test::periods_begun(), 1);
  EXPECT_EQ(timeEndPeriod(25), TIMERR_NOERROR);
  // The one begun period has been ended, so a second end has nothing to match.
  EXPECT_EQ(timeEndPeriod(25), TIMERR_NOCANDO);
  EXPECT_EQ(test::periods_begun(), 0);

  // The armed fault spends itself on the next call: that one returns 0 and the one after it
  // succeeds.
  host::fault_arm("winmm.timeSetEvent", 1);
  EXPECT_EQ(timeSetEvent(25, 1, record, 77, TIME_PERIODIC), 0u);
  EXPECT_NE(timeSetEvent(25, 1, record, 77, TIME_ONESHOT), 0u);
  host::fault_arm("winmm.timeGetDevCaps", 1);
  EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_STRUCT);
}

TEST_F(MmTimer, TimeGetTimeMovesWhenPolled) {
  DWORD start = timeGetTime();
  // Nothing advances the clock here but the polling itself. The limit on reads turns a clock that
  // stands still into a failure instead of an endless loop.
  int reads = 0;
  while (timeGetTime() - start < 5 && reads < 100000) ++reads;
  EXPECT_LT(reads, 100000);
  EXPECT_GE(host::now_us(), 5000u);
}

}  // namespace
