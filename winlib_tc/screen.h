// The window and DirectDraw screen of the true-colour library: opening them
// at any display depth, the window procedure with its system-menu commands,
// the position file named after the program, and the frame output,
// including the flip-and-copy-back presentation.
#pragma once

#include <cstdint>
#include <string>

#include "platform/directx/ddraw.h"
#include "platform/win32/types.h"
#include "winlib_tc/graph_state.h"
#include "winshared/position_file.h"
#include "winshared/screen_menu.h"

namespace winlib_tc {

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
  graph_pause_inactive = 0x200,
  graph_copy_back = 0x400,   // with graph_fullscreen: flip, then copy the front into the back
};

// System-menu commands.
using winshared::cmd_magnify;
using winshared::cmd_redraw;
using winshared::cmd_save_shot;
using winshared::cmd_speed;

// 1 when the screen is open, 0 when the window cannot be created. Width must
// be non-zero and a multiple of 4. Bits per pixel is used only in full
// screen; a window has the desktop's format. `driver` names the display
// driver (null for the default).
int initgraph(int width, int height, int flags, int bpp, activation_fn activation = nullptr,
              ddraw::GUID* driver = nullptr);
void closegraph();

extern void (*dodraws)();
void dodraws_full();
void dodraws_full_soft();
void dodraws_window();
// 1 when the primary chain flipped; 0 when it was busy, lost or not in
// exclusive mode (the frame waits for the next one), or in a window.
int flip_screens();

int directdraw_caps();
void set_title(const char* title);

using msg_hook_fn = win32::LRESULT (*)(win32::HWND, win32::UINT, win32::WPARAM, win32::LPARAM);
// The hook sees every message first; any answer but -1 is the window
// procedure's at once.
msg_hook_fn set_msg_hook(msg_hook_fn hook);
constexpr win32::LRESULT hook_passes = -1;

win32::LRESULT graph_wndproc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wparam, win32::LPARAM lparam);

struct graph_auto_def_t {
  ~graph_auto_def_t();
};
extern graph_auto_def_t graph_auto_def;

using winshared::magnify_length;

// The position file: "%7s%i.ini" of the program's file name (its text after
// the last backslash, cut at its last dot, right-aligned in at least 7
// characters) and the instance; 12 bytes.
std::string position_name(int instance);
constexpr size_t wnd_pos_size = 12;
using wnd_pos_record = winshared::window_position;

}  // namespace winlib_tc
