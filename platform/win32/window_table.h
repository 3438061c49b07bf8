// Inside the user stand-in: the table of windows and menus that window.cpp,
// message.cpp, menu.cpp and hook.cpp share. Not for use outside platform/win32.
#pragma once

#include "platform/host/host.h"
#include "platform/win32/user.h"

#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace win32::detail {

struct window_info {
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  RECT rect{};          // outer rectangle, screen coordinates
  HWND parent = nullptr;
  bool visible = false;
  bool minimized = false;
  bool needs_paint = false;
  host::display_id display = 0;
  bool destroying = false;
  std::thread::id owner;
  std::string title;
  std::string class_name;
};

// A snapshot of a window, or nothing when the handle is not a live window.
std::optional<window_info> find_window(HWND hwnd);
// Windows owned by the calling thread, in creation order.
std::vector<HWND> thread_windows();
// The live children of a window, in creation order.
std::vector<HWND> children_of(HWND parent);
// The top-level window above a window (itself when it has no parent).
HWND root_of(HWND hwnd);
// The deepest visible, enabled child below `parent` that takes the mouse at
// a screen point (children asked with WM_NCHITTEST may answer
// HTTRANSPARENT to let it through); null when the point is on `parent`.
HWND child_at(HWND parent, POINT screen);
// Whether `hwnd` is `ancestor` or lies below it.
bool is_within(HWND hwnd, HWND ancestor);
bool thread_owns_windows();
HWND window_of_display(host::display_id display);

// Frame sizes of a style: left, top, right, bottom grow of the client area.
RECT frame_of(DWORD style);
RECT client_screen_rect(const window_info& w);

// Updates the window's outer rectangle from a host move of its client area.
void note_client_moved(HWND hwnd, int client_x, int client_y);
void set_needs_paint(HWND hwnd, bool on);
void set_minimized(HWND hwnd, bool on);
HWND first_window_needing_paint(HWND filter);

// Forgets the system menu of a window that is going away.
void forget_system_menu(HWND hwnd);

// The window procedure of a registered class, null when unknown.
WNDPROC class_proc(const char* class_name);
// The colour a registered class's background brush paints when it names a
// system colour (COLOR_* + 1); nothing for another brush, or none.
std::optional<host::rgb> class_background(const char* class_name);
// What the default procedure's WM_PAINT does first: a top-level window of
// such a class gets its client area filled with that colour.
void erase_background(HWND hwnd);

// The application's activation, shared by host events and ShowWindow.
void set_app_active(bool active);
bool app_active();
void forget_focus(HWND hwnd);

// The look of the child controls below a window's top-level window has
// changed (controls_draw.cpp draws them again).
void controls_changed(HWND hwnd);
// The procedure of a system class ("BUTTON", "COMBOBOX", "LISTBOX"), null for
// others.
WNDPROC system_class_proc(const char* class_name);
// What a top-level window does with the dialog keys (Tab, Shift+Tab, Enter)
// among its controls; true when it used the key.
bool dialog_key(HWND from, WPARAM vk);

// Runs the calling thread's keyboard hooks for a key message; true when a
// hook swallowed it.
bool run_keyboard_hooks(int code, WPARAM vk, LPARAM lparam);

// Drops the queued messages of a window that is going away.
void drop_messages_of(HWND hwnd);
// How many messages wait in a thread's queue.
size_t queued_messages(std::thread::id owner);

// The thread's timers (timer.cpp): the WM_TIMER of the first one due (taken
// and set due again when `remove`), the instant the next falls due
// (UINT64_MAX for none), and the end of a window's timers.
std::optional<MSG> take_timer(HWND filter, bool remove);
uint64_t next_timer_due();
void kill_timers_of(HWND hwnd);

}  // namespace win32::detail
