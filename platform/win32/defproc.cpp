// The default window procedure: what a window does with the messages its own
// procedure passes on.
#include "platform/win32/window_table.h"

namespace win32 {
namespace {

constexpr WPARAM VK_SPACE = 0x20, VK_F4 = 0x73;

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      switch (wparam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_KEYMENU: open_system_menu(hwnd, 0, 0); break;
        default: break;
      }
      return 0;
    case WM_KEYDOWN:
      detail::dialog_key(hwnd, wparam);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes, Alt+Space opens the system menu, of the top-level
      // window whichever of its controls has the focus.
      if (lparam & key_context_bit) {
        HWND top = detail::root_of(hwnd);
        if (wparam == VK_F4) SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        if (wparam == VK_SPACE) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
      }
      return 0;
    case WM_RBUTTONUP: {
      // The caption belongs to the desktop here, so the client area offers
      // the system menu.
      std::optional<detail::window_info> w = detail::find_window(hwnd);
      if (w && (w->style & WS_SYSMENU) && !w->parent)
        open_system_menu(hwnd, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (HWND parent = GetParent(hwnd)) return SendMessage(parent, msg, wparam, lparam);
      return 0;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_PAINT:
      detail::erase_background(hwnd);
      detail::set_needs_paint(hwnd, false);
      return 0;
    case WM_QUERYNEWPALETTE:
    case WM_SETCURSOR:
      return FALSE;
    default:
      return 0;
  }
}

}  // namespace win32
