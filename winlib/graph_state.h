// The screen module's record: the window, the DirectDraw screen and its
// surfaces, the palette, and the settings the window procedure changes.
// Everything here belongs to the main thread, except the palette object,
// whose SetEntries/GetEntries the fade timer also calls.
#pragma once

#include <cstdint>

#include "common/draw_state.h"
#include "platform/directx/ddraw.h"
#include "platform/win32/types.h"

struct graph_state_t {
  ddraw::IDirectDraw* ddraw = nullptr;                  // null while closed
  ddraw::IDirectDrawSurface3* primary = nullptr;        // the visible surface
  ddraw::IDirectDrawSurface3* draw_target = nullptr;    // the back buffer, or an rd
  ddraw::IDirectDrawSurface3* bgnd = nullptr;           // only with flag 0x002
  ddraw::IDirectDrawClipper* clipper = nullptr;         // windowed only
  ddraw::IDirectDrawPalette* palette = nullptr;         // the screen palette, 256 entries
  win32::HWND window = nullptr;
  win32::HMENU system_menu = nullptr, magnify_menu = nullptr, speed_menu = nullptr;
  uint32_t width = 0, height = 0;   // the unscaled client area
  uint32_t style = 0;
  uint8_t magnify_index = 1;        // 0, 1, 2: 50%, 100%, 200%
  uint8_t fullscreen = 0;
  uint8_t soft_copy = 0;
  uint8_t active = 0;
  uint8_t keyboard_wanted = 0;
  uint8_t speed_index = 3;          // game speed 0..5
  uint16_t first_usable = 0;        // palette entries the program may change
  uint16_t usable_count = 0;
  uint8_t position_instance = 0;    // the number in "app_wnd%i.ini"
  // The title, instance and command line are the application frame's
  // (winlib/app_frame.h).
};

extern graph_state_t graph_state;

// The screen's pixel format, taken from the primary when the screen opens.
struct screen_format_t {
  uint32_t bpp = 1;   // bytes per pixel
  uint32_t red_mask = 0, green_mask = 0, blue_mask = 0;
};

extern screen_format_t screen_format;

// The draw target's size, kept by initgraph, select_rd and restgpxstate
// (part of the drawing state, winlib/draw_state.h).
using target_size_t = common::target_extent;
extern target_size_t& target_size;

// True between a successful initgraph and closegraph.
bool screen_is_open();
extern bool graph_open;
