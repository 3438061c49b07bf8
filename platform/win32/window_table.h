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
bool thread_owns_windows();
HWND window_of_display(host::display_id display);

// Frame sizes of a style: left, top, right, bottom grow of the client area.
RECT frame_of(DWORD style);
RECT client_screen_rect(const window_info& w);

// Updates the window's outer rectangle from a host move of its client area.
void note_client_moved(HWND hwnd, int client_x, int client_y);
void set_needs_paint(HWND hwnd, bool on);
HWND first_window_needing_paint(HWND filter);

// Forgets the system menu of a window that is going away.
void forget_system_menu(HWND hwnd);

// The window procedure of a registered class, null when unknown.
WNDPROC class_proc(const char* class_name);

// The application's activation, shared by host events and ShowWindow.
void set_app_active(bool active);
bool app_active();
void forget_focus(HWND hwnd);

// Runs the calling thread's keyboard hooks for a key message; true when a
// hook swallowed it.
bool run_keyboard_hooks(int code, WPARAM vk, LPARAM lparam);

// Drops the queued messages of a window that is going away.
void drop_messages_of(HWND hwnd);

}  // namespace win32::detail
