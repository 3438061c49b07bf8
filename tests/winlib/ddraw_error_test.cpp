/*
 * Checks the texts made from DirectDraw and DirectInput error codes, and that the fatal boxes
 * release the keyboard and end the program with 255. The fatal calls run in child processes, as
 * they do not return.
 */
#include "winlib/ddraw_error.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/directx/ddraw.h"
#include "platform/directx/dinput.h"
#include "platform/host/headless.h"
#include "winlib/app_frame.h"

namespace {

TEST(DirectXErrors, BoxTextsNameTheOperationAndTheCode) {
  EXPECT_EQ(ddraw_fatal_text("setpal", ddraw::DDERR_SURFACELOST), "DirectDraw: setpal\nSurface Lost");
  EXPECT_EQ(ddraw_fatal_text("dodraws", ddraw::DDERR_INVALIDPARAMS),
            "DirectDraw: dodraws\nInvalid Parameters");
  EXPECT_EQ(ddraw_fatal_text("x", ddraw::DDERR_NOTFLIPPABLE), "DirectDraw: x\nSurface Not Flippable");
  EXPECT_EQ(dinput_fatal_text("GetDeviceState", dinput::DIERR_INPUTLOST),
            "DirectInput: GetDeviceState\nInput Lost");
  EXPECT_STREQ(ddraw_error_text(0x12345), "Unknown Error");
  // Each library has its own table, so a DirectDraw code means nothing to the DirectInput lookup.
  EXPECT_STREQ(dinput_error_text(ddraw::DDERR_SURFACELOST), "Unknown Error");
  EXPECT_STREQ(dinput_error_text(static_cast<int32_t>(0x80004001u)), "Unsupported");
  // A long operation name is cut to the box's buffer.
  EXPECT_LE(ddraw_fatal_text(std::string(400, 'a').c_str(), ddraw::DDERR_GENERIC).size(), 255u);
}

TEST(DirectXErrorsDeathTest, TheBoxTakesTheKeyboardAwayAndEndsWith255) {
  ASSERT_TRUE(host::init());
  host::headless::reset();
  // The hook is set in the child alone, and its text on stderr proves that it ran.
  EXPECT_EXIT(
      {
        winlib::set_keyboard_release([] { std::fputs("keyboard released", stderr); });
        ddraw_fatal("setpal", ddraw::DDERR_SURFACELOST);
      },
      testing::ExitedWithCode(255), "keyboard released");
  // An empty pattern matches any output, so only the exit code counts here.
  EXPECT_EXIT(dinput_fatal("GetDeviceState", dinput::DIERR_NOTACQUIRED), testing::ExitedWithCode(255),
              "");
}

}  // namespace
