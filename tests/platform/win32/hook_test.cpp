/*
 * Drives WH_KEYBOARD hooks with scripted key events and compares what the hook saw with the
 * messages that reached the window. Hook procedures are plain functions without a context
 * argument, so they record into the globals below, which SetUp resets and the tests read after
 * pumping. A test that installs record_hook keeps its handle in first_hook, both for passing calls
 * on and for TearDown to remove it.
 */
#include "platform/win32/process.h"
#include "user_support.h"

namespace {

using namespace win32;
using namespace user_test;

struct hook_call {
  int code;
  WPARAM vk;
  LPARAM lparam;
};

std::vector<hook_call> calls;
HHOOK first_hook = nullptr;
// A nonzero value is what record_hook returns for HC_ACTION, which keeps the key from the window.
LRESULT swallow = 0;

LRESULT record_hook(int code, WPARAM wp, LPARAM lp) {
  calls.push_back(hook_call{code, wp, lp});
  // Only HC_ACTION is swallowed; a call for a mere peek, HC_NOREMOVE, goes down the chain whatever
  // `swallow` holds.
  if (code == HC_ACTION && swallow) return swallow;
  return CallNextHookEx(first_hook, code, wp, lp);
}

int next_calls = 0;
// Ends the chain with 0, which lets the key go on to the window.
LRESULT older_hook(int code, WPARAM, LPARAM) {
  ++next_calls;
  (void)code;
  return 0;
}

class HookTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    calls.clear();
    next_calls = 0;
    swallow = 0;
  }
  void TearDown() override {
    // A hook left installed would also see the keys of later tests.
    if (first_hook) UnhookWindowsHookEx(first_hook);
    first_hook = nullptr;
    UserTest::TearDown();
  }

  void key(uint64_t at, host::event_type type, uint8_t vk, uint16_t scan, bool repeat, host::display_id d) {
    host::event e = host_event(type, d);
    e.vk = vk;
    e.scancode = scan;
    e.repeat = repeat;
    host::headless::script(at, e);
  }
};

TEST_F(HookTest, ExtendedKeyPressRepeatAndReleaseBits) {
  HWND w = make_window(WS_POPUP | WS_CAPTION, 0, 0, 64, 48);
  SetFocus(w);
  first_hook = SetWindowsHookEx(WH_KEYBOARD, record_hook, nullptr, GetCurrentThreadId());
  ASSERT_NE(first_hook, nullptr);
  swallow = 1;
  host::display_id d = window_display(w);
  constexpr uint8_t vk_right = 0x27;
  key(0, host::event_type::key_down, vk_right, 0xE04D, false, d);
  key(0, host::event_type::key_down, vk_right, 0xE04D, true, d);
  key(0, host::event_type::key_up, vk_right, 0xE04D, false, d);
  // Drops the messages from creating and focusing the window, so that the counts cover only the
  // scripted keys.
  log.clear();
  pump_all();

  ASSERT_EQ(calls.size(), 3u);
  struct expect {
    uint32_t lparam;
  } want[] = {{0x014D0001u}, {0x414D0001u}, {0xC14D0001u}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[i].code, HC_ACTION);
    EXPECT_EQ(calls[i].vk, vk_right);
    EXPECT_EQ(static_cast<uint32_t>(calls[i].lparam), want[i].lparam) << i;
    EXPECT_EQ(calls[i].lparam & key_repeat_mask, 1);
    EXPECT_EQ((calls[i].lparam >> key_scan_shift) & 0xFF, 0x4D);
  }
  // Where LPARAM is 64 bits wide, this holds only if the 32-bit value was sign-extended.
  EXPECT_LT(calls[2].lparam, 0);   // the transition bit reads as a negative lParam too
  // Swallowed keys never reach the window.
  EXPECT_EQ(count(WM_KEYDOWN) + count(WM_KEYUP), 0);
}

TEST_F(HookTest, PassedKeysReachTheWindowAndTheChainRunsNewestFirst) {
  HWND w = make_window(WS_POPUP | WS_CAPTION, 0, 0, 64, 48);
  SetFocus(w);
  HHOOK older = SetWindowsHookEx(WH_KEYBOARD, older_hook, nullptr, 0);
  first_hook = SetWindowsHookEx(WH_KEYBOARD, record_hook, nullptr, 0);
  // Both of these are refused: a thread other than the current one, and hook type 13.
  EXPECT_EQ(SetWindowsHookEx(WH_KEYBOARD, older_hook, nullptr, GetCurrentThreadId() + 1), nullptr);
  EXPECT_EQ(SetWindowsHookEx(13, older_hook, nullptr, 0), nullptr);
  key(0, host::event_type::key_down, 'A', 0x1E, false, window_display(w));
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));   // hooks see HC_NOREMOVE
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_KEYDOWN);
  EXPECT_EQ(m.wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(static_cast<uint32_t>(m.lParam), 0x001E0001u);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].code, HC_NOREMOVE);
  EXPECT_EQ(calls[1].code, HC_ACTION);
  // The peek and the removal each run the whole chain, and record_hook passes both calls on to the
  // older hook.
  EXPECT_EQ(next_calls, 2);
  EXPECT_TRUE(UnhookWindowsHookEx(older));
  EXPECT_FALSE(UnhookWindowsHookEx(older));
}

TEST_F(HookTest, AltGivesSystemKeysAndAltF4Closes) {
  HWND w = make_window(WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 64, 48);
  SetFocus(w);
  host::display_id d = window_display(w);
  key(0, host::event_type::key_down, 0x12, 0x38, false, d);
  key(0, host::event_type::key_down, 0x73, 0x3E, false, d);
  // Alt is released after F4, so its WM_SYSKEYUP would come once the window has closed and is not
  // logged.
  key(0, host::event_type::key_up, 0x12, 0x38, false, d);
  pump_all();
  ASSERT_EQ(count(WM_SYSKEYDOWN), 2);
  EXPECT_EQ(count(WM_SYSKEYUP), 0);   // the window was gone by then
  EXPECT_NE(last(WM_SYSKEYDOWN)->lparam & key_context_bit, 0);
  EXPECT_EQ(count(WM_CLOSE), 1);
  EXPECT_FALSE(IsWindow(w));
}

}  // namespace
