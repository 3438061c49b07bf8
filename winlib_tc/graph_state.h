// The screen module's record of the true-colour library: the window, the
// DirectDraw screen and its surfaces, the palette, the settings the window
// procedure changes, and what this build adds (pause while inactive, flip
// and copy back, the activation callback, the mouse kept from messages).
#pragma once

#include <cstdint>

#include "common/draw_state.h"
#include "platform/directx/ddraw.h"
#include "platform/win32/types.h"

namespace winlib_tc {

// Called with (0, active, 0) when the application becomes active or inactive.
using activation_fn = void (*)(int, int, int);

struct graph_state_t {
  ddraw::IDirectDraw2* ddraw = nullptr;                 // null while closed
  ddraw::IDirectDrawSurface3* primary = nullptr;
  ddraw::IDirectDrawSurface3* draw_target = nullptr;    // the back buffer, or an rd
  ddraw::IDirectDrawSurface3* bgnd = nullptr;           // only with flag 0x002
  ddraw::IDirectDrawClipper* clipper = nullptr;         // windowed only
  ddraw::IDirectDrawPalette* palette = nullptr;
  win32::HWND window = nullptr;
  win32::HMENU system_menu = nullptr, magnify_menu = nullptr, speed_menu = nullptr;
  uint32_t width = 0, height = 0;   // the unscaled client area
  uint32_t style = 0;
  uint8_t magnify_index = 1;
  uint8_t fullscreen = 0;
  uint8_t soft_copy = 0;
  uint8_t active = 0;               // from WM_ACTIVATE
  uint8_t keyboard_wanted = 0;
  uint8_t speed_index = 3;
  uint16_t first_usable = 0;
  uint16_t usable_count = 0;
  uint8_t position_instance = 0;    // the number in the position file's name
  uint8_t pause_inactive = 0;       // flag 0x200
  uint8_t flip_copy_back = 0;       // flags 0x400 and 0x001
  uint8_t want_3d = 0;              // flag 0x004
  activation_fn activation = nullptr;   // none while closed
  uint8_t mouse_buttons = 0;        // bits 1 left, 2 right, 4 middle
  int32_t mouse_x = 0, mouse_y = 0;  // the last client position of WM_MOUSEMOVE
};

extern graph_state_t graph_state;

// The screen's pixel format, taken from the primary when the screen opens.
struct screen_format_t {
  uint32_t bpp = 1;   // bytes per pixel
  uint32_t red_mask = 0, green_mask = 0, blue_mask = 0, alpha_mask = 0;
  bool palettized = false;
};
extern screen_format_t screen_format;

// True between a successful initgraph and closegraph.
extern bool graph_open;

}  // namespace winlib_tc
