/*
 * Checks the joystick calls against a headless host whose controllers the test plugs in, moves and
 * unplugs. The host calls set the state first and the joy calls then read it back, so the ids on
 * both sides have to agree.
 */
#include <gtest/gtest.h>

#include "platform/host/headless.h"
#include "platform/win32/mmsystem.h"

namespace {

using namespace win32;

class Joystick : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
  }
};

TEST_F(Joystick, MissingControllerIsUnplugged) {
  EXPECT_GE(joyGetNumDevs(), 2u);
  JOYCAPS caps;
  EXPECT_EQ(joyGetDevCaps(0, &caps, sizeof caps), JOYERR_UNPLUGGED);
  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNALL;
  EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);
  EXPECT_EQ(joyGetPosEx(5, &info), JOYERR_PARMS);
  // 8 bytes is less than either structure needs. The answer is JOYERR_PARMS although nothing is
  // plugged in, so sizes are checked before presence.
  info.dwSize = 8;
  EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_PARMS);
  EXPECT_EQ(joyGetDevCaps(0, &caps, 8), JOYERR_PARMS);
}

TEST_F(Joystick, PositionsAndButtonsOfTheSecondController) {
  host::headless::controller_connect(1, "pad", 4);
  host::headless::controller_set_axis(1, 0, -32768);
  host::headless::controller_set_axis(1, 1, 32767);
  host::headless::controller_set_button(1, 0, true);
  host::headless::controller_set_button(1, 2, true);

  JOYCAPS caps;
  // Connecting id 1 leaves id 0 empty: ids are not closed up.
  EXPECT_EQ(joyGetDevCaps(0, &caps, sizeof caps), JOYERR_UNPLUGGED);
  ASSERT_EQ(joyGetDevCaps(1, &caps, sizeof caps), JOYERR_NOERROR);
  EXPECT_EQ(caps.wXmin, 0u);
  EXPECT_EQ(caps.wXmax, 65535u);
  EXPECT_EQ(caps.wYmax, 65535u);
  EXPECT_EQ(caps.wNumButtons, 4u);
  EXPECT_STREQ(caps.szPname, "pad");

  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
  ASSERT_EQ(joyGetPosEx(1, &info), JOYERR_NOERROR);
  // Host axes run from -32768 to 32767 and are shifted by 32768: -32768 becomes 0 and 32767
  // becomes 65535.
  EXPECT_EQ(info.dwXpos, 0u);
  EXPECT_EQ(info.dwYpos, 65535u);
  EXPECT_EQ(info.dwButtons, JOY_BUTTON1 | JOY_BUTTON3);
  EXPECT_EQ(info.dwButtonNumber, 2u);

  JOYINFO plain{};
  ASSERT_EQ(joyGetPos(1, &plain), JOYERR_NOERROR);
  EXPECT_EQ(plain.wXpos, 0u);
  // The test sets no Z axis, so it rests in the middle: 0 + 32768.
  EXPECT_EQ(plain.wZpos, 32768u);

  host::headless::controller_disconnect(1);
  EXPECT_EQ(joyGetPosEx(1, &info), JOYERR_UNPLUGGED);
}

}  // namespace
