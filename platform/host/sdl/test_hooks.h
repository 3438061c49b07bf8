// Test hooks of the SDL back end: synthetic input through SDL's own event
// queue, a window's pixels lost, and a read-back of what a window shows.
// For tests under SDL's dummy drivers or a real X server; callers need not
// include SDL.
#pragma once

#include "platform/host/host.h"

#include <string>
#include <vector>

namespace host::sdl {

// Pushes a key press or release of the SDL key that makes `vk` into SDL's
// queue, for the display's window; poll_event then translates it as it would
// a real key. False when no SDL key makes `vk` or the push failed.
bool push_key(display_id id, uint8_t vk, bool down);

// Pushes a mouse move, press or release (the left button) at a client point
// of the display's window; false for another event type or a failed push.
bool push_mouse(display_id id, event_type type, int x, int y);

// Pushes a turn of the mouse wheel by `notches` (positive away from the
// user) with the pointer at a client point of the display's window.
bool push_wheel(display_id id, int x, int y, int notches);

// Pushes typed text (UTF-8, up to 31 bytes) for the display's window.
bool push_text(display_id id, const std::string& utf8);

// Pushes a window event: close, activate, deactivate, minimize or restore.
bool push_window_event(display_id id, event_type type);

// What a display server does to a window it uncovers or resizes: the pixels
// the window showed are gone (black), and SDL tells of the exposure.
bool lose_pixels(display_id id);
// Draws the display's last present again and reads the window's pixels back
// (0x00RRGGBB, at the window's size, so scaled by the display's scale).
std::vector<uint32_t> read_window(display_id id, int& width, int& height);

}  // namespace host::sdl
