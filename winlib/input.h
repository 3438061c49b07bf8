// Keyboard through a thread hook, the system mouse held through DirectInput,
// and the joystick through the multimedia functions.
#pragma once

#include <cstdint>

#include "platform/win32/types.h"
#include "winshared/keyboard.h"

namespace winlib {

// The keyboard state and hook shared with the true-colour library.
using winshared::key_map;
using winshared::key_mask;
using winshared::key_modifiers;
using winshared::last_key;
using winshared::mod_alt;
using winshared::mod_ctrl;
using winshared::mod_shift;
using winshared::no_key;

void keyboard_on(int mode);
void keyboard_off();
int keyboard_is_on();
// Installs the hook on the calling thread (once) or removes it.
using winshared::set_keyboard_hook;
// Each entry other than 0xFF (-1) replaces the watched key of that bit.
using winshared::set_keymap;
// The last key (no_key for none), which is then cleared; pumps messages
// first when asked.
uint8_t get_key(int pump);
// Pumps messages until a key is pressed; answers it and clears it.
uint8_t wait_key();
// The character a key types (0 for none); shift is 0 or 1.
using winshared::key_to_char;

// The hook procedure (WH_KEYBOARD).
using winshared::keyboard_hook;

int mouse_open();
void mouse_close();
// 1 acquires, 0 gives up the mouse while it is open; other values do nothing.
void mouse_acquire(int on);
// Sets the position and its limits; the position is clamped to them.
void mouse_set(int x, int y, int x_min, int y_min, int x_max, int y_max);
// Reads the device: moves the position within its limits and answers the
// mouse_* event bits below.
unsigned mouse_poll();
constexpr unsigned mouse_moved = 1;
// Button b (0 left, 1 right, 2 middle): pressed 2 << 2b, released 4 << 2b.
constexpr unsigned mouse_pressed(int b) { return 2u << (2 * b); }
constexpr unsigned mouse_released(int b) { return 4u << (2 * b); }
struct mouse_position_t {
  int32_t x, y, x_min, y_min, x_max, y_max;
  uint32_t buttons;
};
extern mouse_position_t mouse_position;

// x and y from -128 (left, up) to 127; answers the button bits (bit 0 button
// 1, ...). No joystick reads as centred with no buttons.
int joystick_read(int8_t* x, int8_t* y);
// Scales an axis reading within the device's limits to -128..127; reversed
// limits mirror the result.
int joystick_scale(uint32_t v, uint32_t min, uint32_t max);

}  // namespace winlib
