// Keyboard and mouse of the true-colour library: the keyboard hook shared
// with the game's library (winshared/keyboard.h), turned on and off here and
// waited for with WaitMessage; the mouse through DirectInput when it is
// open, else from the window's messages, within limits.
#pragma once

#include <cstdint>

#include "winshared/keyboard.h"

namespace winlib_tc {

using winshared::key_map;
using winshared::key_mask;
using winshared::key_modifiers;
using winshared::key_to_char;
using winshared::last_key;
using winshared::no_key;
using winshared::set_keyboard_hook;
using winshared::set_keymap;

// Turns the keyboard off first, then wants it; the hook is in place only
// while the application is active (the window procedure follows the focus).
void keyboard_on(int mode);
void keyboard_off();
int keyboard_wanted();
// The last key (no_key for none), which is then cleared; messages are
// pumped first.
uint8_t get_key();
// Waits for a key, WaitMessage between the pumps; answers it and clears it.
uint8_t wait_key();

// The system mouse through DirectInput, exclusive (acquired now) or not; its
// limits the screen's size and its position the cursor's. 1 or 0.
int mouse_open(int exclusive);
void mouse_close();
// The window procedure's: an open mouse is acquired (1) or given up (0).
void mouse_acquire(int on);
// Sets the limits; the position becomes (x, y) within them, or the cursor's
// when it was never set. The remembered buttons are cleared.
void mouse_range(int x, int y, int x_min, int y_min, int x_max, int y_max);
// Moves the position and answers the event bits below against the last poll.
unsigned mouse_poll();
constexpr unsigned mouse_moved = 1;
// Button b (0 left, 1 right, 2 middle): pressed 2 << 2b, released 4 << 2b.
constexpr unsigned mouse_pressed(int b) { return 2u << (2 * b); }
constexpr unsigned mouse_released(int b) { return 4u << (2 * b); }
// True in full screen and while the DirectInput mouse is open.
bool mouse_captured();

struct mouse_position_t {
  int32_t x, y, x_min, y_min, x_max, y_max;
  uint32_t buttons;   // bit 0 left, 1 right, 2 middle, as last polled
  bool set;           // a position was given or taken
};
extern mouse_position_t mouse_position;

// Closes the mouse at program end.
struct mouse_auto_def_t {
  ~mouse_auto_def_t();
};
extern mouse_auto_def_t auto_def;

}  // namespace winlib_tc
