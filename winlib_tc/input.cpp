/*
 * Turns keyboard and mouse activity into keys and event bits. The keyboard half decides when
 * winshared's hook is in place and pumps messages before it takes the last key. The mouse half
 * keeps one record, mouse_position: mouse_poll works out a new position and buttons from the
 * DirectInput device or from graph_state, and the differences from the record are the events.
 */
#include "winlib_tc/input.h"

#include <algorithm>

#include "platform/directx/dinput.h"
#include "platform/win32/user.h"
#include "winlib_tc/app_frame.h"
#include "winlib_tc/ddraw_error.h"
#include "winlib_tc/graph_state.h"

namespace winlib_tc {

mouse_position_t mouse_position = {0, 0, 0, 0, 0, 0, 0, false};

namespace {

bool screen_full() { return graph_state.fullscreen != 0; }

}  // namespace

// ---------------------------------------------------------------- keyboard

void keyboard_on(int) {
  // Going through off first drops a hook already in place and any keys left from before.
  keyboard_off();
  winshared::set_keyboard_screen(screen_full);
  // While the application is inactive no hook is set; keyboard_wanted remembers the wish for when
  // it becomes active.
  if (graph_state.active) set_keyboard_hook(1);
  graph_state.keyboard_wanted = 1;
  // The release handler lifts the hook but leaves keyboard_wanted set, while the stop handler
  // clears both.
  set_keyboard_release([] {
    if (graph_state.keyboard_wanted) set_keyboard_hook(0);
  });
  set_keyboard_stop(keyboard_off);
}

void keyboard_off() {
  set_keyboard_hook(0);
  graph_state.keyboard_wanted = 0;
  winshared::clear_keys();
}

int keyboard_wanted() { return graph_state.keyboard_wanted; }

uint8_t get_key() {
  pump_messages();
  return winshared::take_key();
}

uint8_t wait_key() {
  for (;;) {
    pump_messages();
    // The test must come before the wait: a key the pump has just delivered would otherwise sit
    // there until some new message woke WaitMessage.
    if (last_key != no_key) return winshared::take_key();
    win32::WaitMessage();
  }
}

// ---------------------------------------------------------------- mouse

namespace {

dinput::IDirectInput* input_object = nullptr;
dinput::IDirectInputDevice* mouse_device = nullptr;

// Also called after a mouse_open that failed halfway, so either pointer may be null. Clearing them
// lets a second call do nothing and lets mouse_open start afresh.
void release_mouse() {
  if (mouse_device) mouse_device->Release();
  if (input_object) input_object->Release();
  mouse_device = nullptr;
  input_object = nullptr;
}

// The device's state; false (nothing read) when the mouse cannot be had.
bool read_device(dinput::DIMOUSESTATE& state) {
  win32::HRESULT r = mouse_device->GetDeviceState(sizeof state, &state);
  // Input that was lost or not yet acquired is acquired once and read again; if that fails too,
  // this poll simply has no data.
  if (r == dinput::DIERR_INPUTLOST || r == dinput::DIERR_NOTACQUIRED) {
    if (mouse_device->Acquire() != dinput::DI_OK) return false;
    r = mouse_device->GetDeviceState(sizeof state, &state);
    if (r == dinput::DIERR_INPUTLOST || r == dinput::DIERR_NOTACQUIRED) return false;
  }
  if (r != dinput::DI_OK) dinput_fatal("GetDeviceState", r);
  return true;
}

}  // namespace

int mouse_open(int exclusive) {
  // An open mouse is left as it is, and the answer is 0, the same as for a failure.
  if (mouse_device) return 0;
  using namespace dinput;
  // With relative axes lX and lY are movements, which mouse_poll adds to the position.
  DIPROPDWORD relative{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, DIPROPAXISMODE_REL};
  const DWORD level = (exclusive ? DISCL_EXCLUSIVE : DISCL_NONEXCLUSIVE) | DISCL_FOREGROUND;
  // Each step runs only if the one before succeeded, so input_object and mouse_device are set
  // before they are used.
  const bool ok = DirectInputCreateA(get_instance(), 0x0500, &input_object, nullptr) == DI_OK &&
                  input_object->CreateDevice(GUID_SysMouse, &mouse_device, nullptr) == DI_OK &&
                  mouse_device->SetCooperativeLevel(graph_state.window, level) == DI_OK &&
                  mouse_device->SetDataFormat(&c_dfDIMouse) == DI_OK &&
                  mouse_device->SetProperty(DIPROP_AXISMODE, &relative.diph) == DI_OK;
  if (!ok) {
    release_mouse();
    return 0;
  }
  // A non-exclusive mouse is not acquired here; the first read_device does it when the read
  // reports DIERR_NOTACQUIRED.
  if (exclusive) mouse_device->Acquire();
  win32::POINT cursor{};
  win32::GetCursorPos(&cursor);
  // The remembered buttons are kept, so one held while the mouse is opened is not reported as
  // pressed again.
  mouse_position = {cursor.x, cursor.y, 0, 0, win32::GetSystemMetrics(win32::SM_CXSCREEN),
                    win32::GetSystemMetrics(win32::SM_CYSCREEN), mouse_position.buttons, true};
  return 1;
}

void mouse_close() { release_mouse(); }

void mouse_acquire(int on) {
  if (!mouse_device) return;
  if (on)
    mouse_device->Acquire();
  else
    mouse_device->Unacquire();
}

void mouse_range(int x, int y, int x_min, int y_min, int x_max, int y_max) {
  mouse_position_t& m = mouse_position;
  m.x_min = x_min, m.y_min = y_min, m.x_max = x_max, m.y_max = y_max;
  if (!m.set) {
    win32::POINT cursor{};
    win32::GetCursorPos(&cursor);
    m.x = cursor.x, m.y = cursor.y;
    m.set = true;
  } else {
    m.x = std::max(std::min(x, x_max), x_min);
    m.y = std::max(std::min(y, y_max), y_min);
  }
  m.buttons = 0;
}

unsigned mouse_poll() {
  mouse_position_t& m = mouse_position;
  // 64 bits keep the sum of position and movement from overflowing.
  int64_t x, y;
  uint32_t buttons = 0;
  if (mouse_device) {
    // Nothing is recorded while inactive, so a button let go in the meantime is reported as
    // released by the next poll that completes.
    if (!graph_state.active) return 0;
    dinput::DIMOUSESTATE state;
    if (!read_device(state)) return 0;
    x = int64_t{m.x} + state.lX;
    y = int64_t{m.y} + state.lY;
    for (int b = 0; b < 3; ++b)
      if (state.rgbButtons[b] & 0x80) buttons |= 1u << b;
  } else {
    x = graph_state.mouse_x;
    y = graph_state.mouse_y;
    const uint8_t held = graph_state.mouse_buttons;   // bits 1 left, 2 right, 4 middle
    buttons = (held & 1 ? 1u : 0u) | (held & 2 ? 2u : 0u) | (held & 4 ? 4u : 0u);
  }
  // The upper limits are exclusive: with x_min 0 and x_max 640, x ends up in 0..639. The lower
  // limit is applied last, so it wins when the range is empty.
  x = std::max<int64_t>(std::min<int64_t>(x, int64_t{m.x_max} - 1), m.x_min);
  y = std::max<int64_t>(std::min<int64_t>(y, int64_t{m.y_max} - 1), m.y_min);
  unsigned events = (x != m.x || y != m.y) ? mouse_moved : 0;
  for (int b = 0; b < 3; ++b) {
    // Button 1 going down adds 2 << 2 = 8 and coming up adds 4 << 2 = 16; an unchanged button adds
    // nothing.
    const bool now = buttons >> b & 1, before = m.buttons >> b & 1;
    if (now && !before) events |= mouse_pressed(b);
    if (!now && before) events |= mouse_released(b);
  }
  m.x = int32_t(x);
  m.y = int32_t(y);
  m.buttons = buttons;
  m.set = true;
  return events;
}

bool mouse_captured() { return graph_state.fullscreen || mouse_device != nullptr; }

mouse_auto_def_t::~mouse_auto_def_t() { mouse_close(); }
mouse_auto_def_t auto_def;

}  // namespace winlib_tc
