/*
 * Checks the DirectInput mouse on the headless host: who holds the mouse, which arguments and call
 * orders are refused, and how motion and buttons are read. A shared helper walks the opening
 * sequence of create, cooperative level, data format and axis mode, and the tests then acquire the
 * device. Input reaches it as scripted host events that have to be pumped before the state is
 * read. The device must be acquired to be read, but its data format can only change while it is
 * not.
 */
#include "platform/directx/dinput.h"

#include <gtest/gtest.h>

#include "tests/platform/win32/user_support.h"

namespace {

using namespace dinput;

class DirectInputMouse : public user_test::UserTest {
 protected:
  win32::HWND window() { return make_window(win32::WS_POPUP, 0, 0, 64, 48); }
  // The mouse as the game opens it: relative axes, exclusive in the foreground.
  HRESULT open(win32::HWND w, IDirectInput** di, IDirectInputDevice** mouse) {
    DIPROPDWORD rel{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, DIPROPAXISMODE_REL};
    // Each step runs only if the one before succeeded, and the first error is returned. After a
    // failure the pointers set so far stay with the caller, who has to release them.
    HRESULT r = DirectInputCreate(nullptr, 0x0500, di, nullptr);
    if (r == DI_OK) r = (*di)->CreateDevice(GUID_SysMouse, mouse, nullptr);
    if (r == DI_OK) r = (*mouse)->SetCooperativeLevel(w, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    if (r == DI_OK) r = (*mouse)->SetDataFormat(&c_dfDIMouse);
    if (r == DI_OK) r = (*mouse)->SetProperty(DIPROP_AXISMODE, &rel.diph);
    return r;
  }
};

TEST_F(DirectInputMouse, AcquireCapturesTheHostMouseAndReleaseGivesItBack) {
  IDirectInput* di = nullptr;
  IDirectInputDevice* mouse = nullptr;
  ASSERT_EQ(open(window(), &di, &mouse), DI_OK);
  EXPECT_FALSE(host::mouse_captured());
  EXPECT_EQ(mouse->Acquire(), DI_OK);
  EXPECT_TRUE(host::mouse_captured());
  EXPECT_EQ(mouse->Acquire(), DI_NOEFFECT);
  EXPECT_EQ(mouse->SetDataFormat(&c_dfDIMouse), DIERR_ACQUIRED);
  DIMOUSESTATE s;
  EXPECT_EQ(mouse->GetDeviceState(sizeof s, &s), DI_OK);
  EXPECT_EQ(s.lX, 0);
  EXPECT_EQ(mouse->Unacquire(), DI_OK);
  EXPECT_FALSE(host::mouse_captured());
  EXPECT_EQ(mouse->GetDeviceState(sizeof s, &s), DIERR_NOTACQUIRED);
  EXPECT_EQ(mouse->Unacquire(), DI_NOEFFECT);
  mouse->Acquire();
  EXPECT_EQ(mouse->Release(), 0u);   // the last release gives the mouse back
  EXPECT_FALSE(host::mouse_captured());
  EXPECT_EQ(di->Release(), 0u);
}

TEST_F(DirectInputMouse, RefusedArgumentsAndInjectedFaults) {
  IDirectInput* di = nullptr;
  // Version 0x0700 is refused and 0x0500 accepted. The pointer must stay null on refusal.
  EXPECT_EQ(DirectInputCreate(nullptr, 0x0700, &di, nullptr), DIERR_BETADIRECTINPUTVERSION);
  EXPECT_EQ(di, nullptr);
  ASSERT_EQ(DirectInputCreate(nullptr, 0x0500, &di, nullptr), DI_OK);
  IDirectInputDevice* dev = nullptr;
  EXPECT_EQ(di->CreateDevice(GUID{1, 2, 3, {}}, &dev, nullptr), DIERR_DEVICENOTREG);
  ASSERT_EQ(di->CreateDevice(GUID_SysMouse, &dev, nullptr), DI_OK);
  win32::HWND w = window();
  EXPECT_EQ(dev->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DIERR_INVALIDPARAM);
  EXPECT_EQ(dev->SetCooperativeLevel(w, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DIERR_INVALIDPARAM);
  // Exclusive alone is not enough: the call also has to say foreground or background.
  EXPECT_EQ(dev->SetCooperativeLevel(w, DISCL_EXCLUSIVE), DIERR_INVALIDPARAM);
  EXPECT_EQ(dev->Acquire(), DIERR_INVALIDPARAM);   // no data format yet
  DIDATAFORMAT odd = c_dfDIMouse;
  odd.dwDataSize = 3;
  EXPECT_EQ(dev->SetDataFormat(&odd), DIERR_INVALIDPARAM);
  dev->Release();
  di->Release();

  struct { const char* point; } cases[] = {{"dinput.DirectInputCreate"}, {"dinput.CreateDevice"},
                                           {"dinput.SetCooperativeLevel"}, {"dinput.SetDataFormat"},
                                           {"dinput.SetProperty"}};
  for (auto c : cases) {
    // Each fault stops the opening at a different step, so m, or both pointers, may still be null
    // and are released only if set.
    host::fault_arm(c.point, DIERR_GENERIC);
    IDirectInput* d = nullptr;
    IDirectInputDevice* m = nullptr;
    EXPECT_EQ(open(w, &d, &m), DIERR_GENERIC) << c.point;
    if (m) m->Release();
    if (d) d->Release();
  }
}

TEST_F(DirectInputMouse, RelativeMotionAndButtonsWhileAcquired) {
  IDirectInput* di = nullptr;
  IDirectInputDevice* mouse = nullptr;
  win32::HWND w = window();
  ASSERT_EQ(open(w, &di, &mouse), DI_OK);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  host::event move = host_event(host::event_type::mouse_move, win32::window_display(w));
  move.x = 10;
  move.y = 4;
  move.dx = 10;
  move.dy = 4;
  host::headless::script(host::now_us(), move);
  // The press repeats the position of the move but sets no dx or dy, so the motion stays at 10 and
  // 4.
  host::event down = host_event(host::event_type::mouse_down, win32::window_display(w));
  down.button = 1;
  down.x = 10;
  down.y = 4;
  host::headless::script(host::now_us(), down);
  pump_all();
  DIMOUSESTATE s;
  ASSERT_EQ(mouse->GetDeviceState(sizeof s, &s), DI_OK);
  EXPECT_EQ(s.lX, 10);
  EXPECT_EQ(s.lY, 4);
  // Host button 1 appears as the first DirectInput button, and a pressed button has its high bit
  // set.
  EXPECT_EQ(s.rgbButtons[0], 0x80);
  // Reading takes the gathered motion away, so a second read with no new events gives 0.
  ASSERT_EQ(mouse->GetDeviceState(sizeof s, &s), DI_OK);
  EXPECT_EQ(s.lX, 0);   // motion is counted once
  mouse->Release();
  di->Release();
}

}  // namespace
