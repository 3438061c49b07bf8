// What the two Windows libraries' game windows share beyond the frame: the
// system menu's Magnify, Speed, Redraw and Save shot items, the window
// placed for a magnification, the name of the next screenshot, and the
// screenshot itself as a PCX file.
#pragma once

#include <cstdint>
#include <string>

#include "common/pixel_convert.h"
#include "platform/win32/types.h"

namespace winshared {

// System-menu commands.
enum : unsigned {
  cmd_magnify = 10000,   // + 0, 1, 2: 50%, 100%, 200%
  cmd_speed = 10010,     // + 0..5: Stop .. 400%
  cmd_redraw = 10020,
  cmd_save_shot = 10021,
};

// 16.16 magnify factors of indexes 0..2, and a length scaled by one.
extern const int32_t magnify_factors[3];
int32_t magnify_length(int32_t length, int index);

struct screen_menus {
  win32::HMENU system = nullptr, magnify = nullptr, speed = nullptr;
};

// A separator, the "M&agnify" and "&Speed" popups, "&Redraw" and "Sa&ve
// shot", the current items checked.
void add_menu_items(win32::HWND window, screen_menus& menus, uint8_t magnify_index, uint8_t speed_index);
// Moves the check mark of a popup to the command `id` and sets the index.
void move_check(win32::HMENU menu, unsigned base, uint8_t& index, unsigned id);

// The game window as its system menu's own commands see it.
struct menu_window {
  win32::HWND window;
  win32::HMENU magnify_menu, speed_menu;
  uint8_t& magnify_index;
  uint8_t& speed_index;
  uint32_t width, height, style;   // the unscaled client area and the window style
};

// A WM_SYSCOMMAND of the menu's own items: a speed item moves the check; a
// magnify item other than the current one moves the check, resizes the
// window and asks for a repaint; Redraw and Save shot call `redraw` and
// `save_shot`. True when the window procedure answers 0 at once (a magnify
// item), false when the message goes on to DefWindowProc.
bool menu_command(const menu_window& w, unsigned id, void (*redraw)(), void (*save_shot)());

// The outer rectangle of a client of width x height at magnify index `index`.
win32::RECT outer_rect(uint32_t width, uint32_t height, uint32_t style, int index);
// Resizes the window for magnify index `index`, kept on the screen with its
// client's left edge on a multiple of 4.
void place_magnified(win32::HWND window, uint32_t width, uint32_t height, uint32_t style, int index);
// Keeps a moved window's client area starting on a 4-pixel boundary of the
// desktop, so that frames copy in whole words (the nearest boundary).
void align_client_left(win32::HWND window);

// "ab" gives ab__0000.pcx: four characters of the title, '_' past its end
// and in place of anything that would make the name a path, and the first
// number whose file cannot be opened; "" when all 10000 exist.
std::string shot_name(const char* title);

// Writes width x height pixels of `bpp` bytes (rows `pitch` bytes apart) as
// a PCX file: one plane with the 256-colour `palette` at 1 byte, else three
// planes of red, green and blue through the layout's masks. 1 when the
// whole file was written.
int write_pcx(const char* name, const uint8_t* pixels, int32_t pitch, uint32_t width, uint32_t height, int bpp,
              const common::pixel_layout& layout, const uint8_t* palette);
// One plane's 8-bit value of the pixel at p (see write_pcx).
uint8_t pcx_pixel(const uint8_t* p, int bpp, int plane, const common::pixel_layout& layout);

}  // namespace winshared
