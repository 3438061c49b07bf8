/*
 * Supplies the class, style, opening settings and first rectangle of the game window. The settings
 * and the place come from fixed values in full screen and from the position record in a window.
 */
#include "winshared/game_window.h"

#include "platform/win32/gdi.h"
#include "winshared/screen_menu.h"

namespace winshared {

using namespace win32;

void register_game_class(const char* name, WNDPROC proc, HINSTANCE instance, HICON icon) {
  WNDCLASS wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

screen_start start_of(bool fullscreen, const window_position& rec) {
  if (fullscreen) return {1, 3, 1, 254};
  // 236 entries from 10 on end at 245, which leaves the first and last ten to the system's static
  // colours.
  return {rec.magnify, rec.speed, 10, 236};
}

uint32_t game_window_style(bool fullscreen, bool minimize_box, bool system_menu) {
  DWORD style = fullscreen ? WS_POPUP : WS_POPUP | WS_CAPTION;
  if (minimize_box) style |= WS_MINIMIZEBOX;
  if (system_menu) style |= WS_SYSMENU;
  return style | WS_CLIPCHILDREN;
}

RECT game_window_place(uint32_t width, uint32_t height, uint32_t style, int magnify, bool fullscreen,
                       const window_position& rec) {
  // The outer size is needed first, because keep_on_screen has to fit the whole window, caption
  // included.
  const RECT outer = outer_rect(width, height, style, magnify);
  const int ow = outer.right - outer.left, oh = outer.bottom - outer.top;
  int x = 0, y = 0;
  if (!fullscreen) {
    x = keep_on_screen(rec.left, ow, GetSystemMetrics(SM_CXSCREEN));
    y = keep_on_screen(rec.top, oh, GetSystemMetrics(SM_CYSCREEN));
  }
  return {x, y, x + ow, y + oh};
}

}  // namespace winshared
