/*
 * Scripts key events on the virtual clock, delivers them up to an instant and reads the key state
 * between them.
 */
#include <gtest/gtest.h>

#include "platform/host/headless.h"
#include "platform/win32/keystate.h"

namespace {

using namespace win32;

// t must not lie before the present, as the unsigned difference would wrap.
void deliver_until(uint64_t t) {
  host::headless::advance(t - host::now_us());
  host::event e;
  while (host::poll_event(e)) {
  }
}

TEST(KeyState, FollowsTheHostKeyboard) {
  ASSERT_TRUE(host::init());
  host::headless::reset();
  host::headless::script_key(1000, VK_SHIFT, true);
  host::headless::script_key(2000, VK_SHIFT, false);
  host::headless::script_key(2000, 0xDE, true);
  deliver_until(1500);
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  deliver_until(2500);
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetAsyncKeyState(0xDE), 0);   // codes above 0x7F are keys like any other
  // The low byte of 0x1DE, and of -34, is 0xDE, which is held now; cutting the code to a byte
  // would report it.
  EXPECT_EQ(GetAsyncKeyState(0x1DE), 0);
  EXPECT_EQ(GetAsyncKeyState(-34), 0);
}

}  // namespace
