// The game window and its DirectDraw screen: opening and closing them, the
// window procedure with its system-menu commands, the position file
// "app_wnd%i.ini", and the frame output that copies the dirty rectangles of
// the back buffer to the screen once a frame.
#pragma once

#include <cstdint>

#include "platform/directx/ddraw.h"
#include "platform/win32/types.h"
#include "winshared/position_file.h"
#include "winshared/screen_menu.h"

// Flags of initgraph.
enum : int {
  graph_fullscreen = 0x001,
  graph_background = 0x002,
  graph_3d = 0x004,
  graph_no_sysmenu = 0x008,
  graph_no_minimize = 0x010,
  graph_no_flip = 0x020,
  graph_soft_copy = 0x040,
  graph_no_reboot = 0x080,
  graph_no_menu_items = 0x100,
};

// System-menu commands.
using winshared::cmd_magnify;
using winshared::cmd_redraw;
using winshared::cmd_save_shot;
using winshared::cmd_speed;

// 1 when the screen is open, 0 when the window cannot be created. Width must
// be non-zero and a multiple of 4.
int initgraph(int width, int height, int flags, int bpp);
void closegraph();

// The frame output chosen by initgraph; each copies the pending dirty
// rectangles to the screen and empties the list.
extern void (*dodraws)();
void dodraws_full();
void dodraws_full_soft();
void dodraws_window();

// Bit 0: full screen; bit 1: the driver can flip pages.
int directdraw_caps();
void set_title(const char* title);

using msg_hook_fn = win32::LRESULT (*)(win32::HWND, win32::UINT, win32::WPARAM, win32::LPARAM);
// The hook sees every message first; a non-zero answer ends the handling.
msg_hook_fn set_msg_hook(msg_hook_fn hook);

win32::LRESULT graph_wndproc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wparam,
                             win32::LPARAM lparam);

// Closes the screen when the program ends.
struct graph_auto_def_t {
  ~graph_auto_def_t();
};
extern graph_auto_def_t graph_auto_def;

// 16.16 magnify factors of indexes 0..2, and a length scaled by one.
using winshared::magnify_factors;
using winshared::magnify_length;

// The 10-byte content of a position file "app_wnd%i.ini": the outer window
// rectangle's left and top, the magnify and speed indexes.
using app_wnd_record = winshared::window_position;
constexpr int app_wnd_instances = winshared::position_instances;

// p, the left or top edge of a length s, kept on a screen of length S.
using winshared::keep_on_screen;
