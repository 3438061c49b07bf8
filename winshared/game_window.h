// The game window both Windows libraries open: its class, its style, where
// it first stands and the settings a screen opens with.
#pragma once

#include <cstdint>

#include "platform/win32/types.h"
#include "platform/win32/user.h"
#include "winshared/position_file.h"

namespace winshared {

// The class of the game window: its procedure, the arrow cursor and no
// background brush (the screen paints all of it).
void register_game_class(const char* name, win32::WNDPROC proc, win32::HINSTANCE instance, win32::HICON icon);

// What a screen opens with: full screen at 100% and normal speed, palette
// entries 1..254 the program's; a window at the magnification and speed of
// its position record, entries 10..245.
struct screen_start {
  uint8_t magnify, speed;
  uint16_t first_usable, usable_count;
};
screen_start start_of(bool fullscreen, const window_position& rec);

// A popup, captioned in a window, with the minimize box and the system menu
// unless refused; it clips its children.
uint32_t game_window_style(bool fullscreen, bool minimize_box, bool system_menu);

// The outer rectangle of a client of width x height at magnify index
// `magnify`: at 0, 0 full screen; in a window at the record's place, brought
// back onto the desktop when it is off it.
win32::RECT game_window_place(uint32_t width, uint32_t height, uint32_t style, int magnify, bool fullscreen,
                              const window_position& rec);

}  // namespace winshared
