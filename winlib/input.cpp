/*
 * Gathers keyboard, mouse and joystick input into values that the program polls. Keys come through
 * a thread hook whose state winshared holds, so get_key and wait_key only take what the message
 * pump has brought in. The mouse reports relative motion, which mouse_poll adds to mouse_position.
 * That record starts with all limits at zero, so mouse_set has to widen them before the position
 * can leave 0, 0. The joystick needs no opening: joystick_read looks for one when none is known
 * yet.
 */
#include "winlib/input.h"

#include <algorithm>

#include "platform/directx/dinput.h"
#include "platform/win32/mmsystem.h"
#include "platform/win32/user.h"
#include "winlib/app_frame.h"
#include "winlib/ddraw_error.h"
#include "winlib/graph_state.h"

namespace winlib {

mouse_position_t mouse_position = {0, 0, 0, 0, 0, 0, 0};

namespace {

// The screen record's fields this module follows.
bool screen_full() { return graph_state.fullscreen != 0; }
bool app_active() { return graph_state.active != 0; }
void set_keyboard_wanted(bool on) { graph_state.keyboard_wanted = on ? 1 : 0; }
bool keyboard_wanted() { return graph_state.keyboard_wanted != 0; }
win32::HWND screen_window() { return graph_state.window; }
win32::HINSTANCE screen_instance() { return get_instance(); }

}  // namespace

// ---------------------------------------------------------------- keyboard

void keyboard_on(int) {
  winshared::set_keyboard_screen(screen_full);
  // The hook goes first, so a key cannot arrive through an old hook while the state is being
  // cleared.
  set_keyboard_hook(0);
  winshared::clear_keys();
  // While the program is inactive only the wish is recorded, and no hook is installed here.
  if (app_active()) set_keyboard_hook(1);
  set_keyboard_wanted(true);
  // A message box needs the keys: the frame takes the hook away before it shows one.
  set_keyboard_release([] {
    // keyboard_wanted stays set, so the wish for the keyboard outlasts the message box.
    if (keyboard_wanted()) set_keyboard_hook(0);
  });
  set_keyboard_stop(keyboard_off);
}

void keyboard_off() {
  set_keyboard_hook(0);
  set_keyboard_wanted(false);
  winshared::clear_keys();
}

int keyboard_is_on() { return keyboard_wanted() ? 1 : 0; }

uint8_t get_key(int pump) {
  if (pump) pump_messages();
  return winshared::take_key();
}

// A key already waiting is answered at once, without pumping. The final get_key(0) does not pump
// either, so no later message can replace the key that ended the wait.
uint8_t wait_key() {
  while (last_key == no_key) {
    pump_messages();
    win32::timeGetTime();   // a poll: the clock moves on towards the next input
  }
  return get_key(0);
}

// ---------------------------------------------------------------- mouse

namespace {

dinput::IDirectInput* input_object = nullptr;
dinput::IDirectInputDevice* mouse_device = nullptr;
bool mouse_is_open = false;

// Also cleans up after a half-finished mouse_open, where one or both pointers may still be null.
void release_mouse() {
  if (mouse_device != nullptr) mouse_device->Release();
  if (input_object != nullptr) input_object->Release();
  mouse_device = nullptr;
  input_object = nullptr;
  mouse_is_open = false;
}

}  // namespace

// Answers 1 only when this call opened the mouse; 0 means either a failure or a mouse that was
// already open.
int mouse_open() {
  if (mouse_is_open) return 0;
  using namespace dinput;
  DIPROPDWORD relative{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, DIPROPAXISMODE_REL};
  // The chain stops at the first failure. Data format and axis mode come before Acquire because
  // DirectInput does not let them change on an acquired device.
  const bool ok =
      DirectInputCreate(screen_instance(), 0x0500, &input_object, nullptr) == DI_OK &&
      input_object->CreateDevice(GUID_SysMouse, &mouse_device, nullptr) == DI_OK &&
      mouse_device->SetCooperativeLevel(screen_window(), DISCL_EXCLUSIVE | DISCL_FOREGROUND) == DI_OK &&
      mouse_device->SetDataFormat(&c_dfDIMouse) == DI_OK &&
      mouse_device->SetProperty(DIPROP_AXISMODE, &relative.diph) == DI_OK;
  if (!ok) {
    release_mouse();
    return 0;
  }
  mouse_is_open = true;
  // The result is not needed: a foreground device cannot be acquired while its window is in the
  // background, and mouse_poll tries again.
  mouse_device->Acquire();
  return 1;
}

void mouse_close() {
  if (mouse_is_open) release_mouse();
}

void mouse_acquire(int on) {
  if (!mouse_is_open) return;
  if (on == 1) mouse_device->Acquire();
  if (on == 0) mouse_device->Unacquire();
}

// Limits may come in either order: 639 and 0 become 0..639, as std::clamp needs the lower one
// first.
void mouse_set(int x, int y, int x_min, int y_min, int x_max, int y_max) {
  mouse_position.x_min = std::min(x_min, x_max);
  mouse_position.x_max = std::max(x_min, x_max);
  mouse_position.y_min = std::min(y_min, y_max);
  mouse_position.y_max = std::max(y_min, y_max);
  mouse_position.x = std::clamp(x, mouse_position.x_min, mouse_position.x_max);
  mouse_position.y = std::clamp(y, mouse_position.y_min, mouse_position.y_max);
}

unsigned mouse_poll() {
  if (!mouse_is_open) return 0;
  dinput::DIMOUSESTATE state;
  win32::HRESULT r = mouse_device->GetDeviceState(sizeof state, &state);
  // Losing the foreground takes the device away. It is acquired again once; if that does not help,
  // position and buttons keep their old values.
  if (r == dinput::DIERR_INPUTLOST || r == dinput::DIERR_NOTACQUIRED) {
    mouse_device->Acquire();
    r = mouse_device->GetDeviceState(sizeof state, &state);
    if (r == dinput::DIERR_INPUTLOST || r == dinput::DIERR_NOTACQUIRED) return 0;
  }
  if (r != dinput::DI_OK) dinput_fatal("GetDeviceState", r);
  mouse_position_t& m = mouse_position;
  unsigned events = 0;
  // The sum is made in 64 bits so that it cannot overflow before it is clamped.
  const int x = std::clamp<int64_t>(int64_t{m.x} + state.lX, m.x_min, m.x_max);
  const int y = std::clamp<int64_t>(int64_t{m.y} + state.lY, m.y_min, m.y_max);
  // Compared after clamping, so pushing against a limit reports no movement.
  if (x != m.x || y != m.y) events |= mouse_moved;
  m.x = x;
  m.y = y;
  // Events are the differences from the buttons of the last poll. For b = 1 a press gives 2 << 2 =
  // 8 and a release 4 << 2 = 16.
  for (int b = 0; b < 3; ++b) {
    const bool now = (state.rgbButtons[b] & 0x80) != 0, before = (m.buttons >> b) & 1;
    if (now && !before) events |= mouse_pressed(b);
    if (!now && before) events |= mouse_released(b);
    m.buttons = now ? (m.buttons | 1u << b) : (m.buttons & ~(1u << b));
  }
  return events;
}

// ---------------------------------------------------------------- joystick

namespace {

struct joystick_state {
  bool found = false;
  win32::UINT device = 0;
  uint32_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;
  bool looked = false;
  win32::DWORD last_look = 0;
};
joystick_state joy;

// Looking costs a driver query; until a joystick is found it is done at most
// every quarter second, so a controller plugged in later is still found at once.
constexpr win32::DWORD look_interval_ms = 250;

bool look_for_joystick() {
  const win32::DWORD now = win32::timeGetTime();
  // The unsigned difference survives the clock's wrap: from 0xFFFFFF9C to 50 is 150 ms. `looked`
  // lets the first call through whatever the clock says.
  if (joy.looked && now - joy.last_look < look_interval_ms) return false;
  joy.looked = true;
  joy.last_look = now;
  if (win32::joyGetNumDevs() == 0) return false;
  win32::JOYCAPS caps;
  for (win32::UINT id : {win32::JOYSTICKID1, win32::JOYSTICKID2}) {
    if (win32::joyGetDevCaps(id, &caps, sizeof caps) != win32::JOYERR_NOERROR) continue;
    joy.found = true;
    joy.device = id;
    joy.x_min = caps.wXmin;
    joy.x_max = caps.wXmax;
    joy.y_min = caps.wYmin;
    joy.y_max = caps.wYmax;
    return true;
  }
  return false;
}

}  // namespace

int joystick_scale(uint32_t v, uint32_t min, uint32_t max) {
  const uint32_t lo = std::min(min, max), hi = std::max(min, max);
  v = std::clamp(v, lo, hi);
  // In 64 bits: the full 32-bit range has a span of 2^32.
  const uint64_t span = uint64_t{hi} - lo + 1;
  // With limits 0..65535 the span is 65536: 0 gives -128, 32768 gives 0 and 65535 gives 255 - 128
  // = 127.
  const int s = static_cast<int>((uint64_t{v - lo} * 256) / span) - 128;
  // Mirroring with -1 - s swaps -128 and 127, so the result still fits int8_t; a plain -s would
  // give 128.
  return min > max ? -1 - s : s;
}

int joystick_read(int8_t* x, int8_t* y) {
  *x = *y = 0;
  if (!joy.found && !look_for_joystick()) return 0;
  win32::JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = win32::JOY_RETURNX | win32::JOY_RETURNY | win32::JOY_RETURNBUTTONS;
  if (win32::joyGetPosEx(joy.device, &info) != win32::JOYERR_NOERROR) return 0;
  *x = static_cast<int8_t>(joystick_scale(info.dwXpos, joy.x_min, joy.x_max));
  *y = static_cast<int8_t>(joystick_scale(info.dwYpos, joy.y_min, joy.y_max));
  return static_cast<int>(info.dwButtons & 0xFF);
}

}  // namespace winlib
