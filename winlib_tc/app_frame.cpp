/*
 * Drains the thread's message queue and, while the program counts as paused, keeps the caller
 * inside the pump until graph_state says otherwise. The other functions are thin calls for the
 * program path, instance number and debugger text.
 */
#include "winlib_tc/app_frame.h"

#include <string>
#include <vector>

#include "platform/win32/debug.h"
#include "platform/win32/module.h"
#include "platform/win32/process.h"
#include "platform/win32/user.h"
#include "winlib_tc/graph_state.h"

namespace winlib_tc {

namespace {

void handle(const win32::MSG& m) {
  if (m.message == win32::WM_QUIT) win32::exit_program(1);
  win32::TranslateMessage(&m);
  win32::DispatchMessage(&m);
}

// The whole title, however long.
std::string window_title(win32::HWND window) {
  std::vector<char> buf(256);
  for (;;) {
    const int n = win32::GetWindowText(window, buf.data(), int(buf.size()));
    // A result that fills the buffer may be cut: 255 characters in 256 bytes retries with 512, and
    // growth ends at 1 MiB.
    if (size_t(n) + 1 < buf.size() || buf.size() >= (1u << 20)) return std::string(buf.data(), size_t(n));
    buf.resize(buf.size() * 2);
  }
}

bool paused() { return graph_open && graph_state.pause_inactive && !graph_state.active; }

}  // namespace

void pump_messages() {
  win32::MSG m;
  while (win32::PeekMessage(&m, nullptr, 0, 0, win32::PM_REMOVE)) handle(m);
  if (!paused()) return;
  const win32::HWND window = graph_state.window;
  const std::string title = window_title(window);
  win32::SetWindowText(window, (title + " [paused]").c_str());
  while (paused()) {
    // Sleeps until a message arrives; WM_QUIT makes it return 0, so the program ends here and not
    // in handle().
    if (!win32::GetMessage(&m, nullptr, 0, 0)) win32::exit_program(1);
    handle(m);
  }
  // A message handled during the pause may have destroyed the window.
  if (win32::IsWindow(window)) win32::SetWindowText(window, title.c_str());
}

int get_position_instance() { return graph_state.position_instance; }

int get_program_path(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  return int(win32::GetModuleFileName(nullptr, buffer, win32::DWORD(size)));
}

int split_cmdline() { return 0; }

void debug_out(const char* text) { win32::OutputDebugString(text); }

}  // namespace winlib_tc
