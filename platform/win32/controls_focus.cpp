// The dialog keys of a top-level window with controls: Tab and Shift+Tab
// walk the focus over its tab stops, Enter presses the focused push button
// or else the default one.
#include "platform/win32/control_state.h"
#include "platform/win32/keystate.h"
#include "platform/win32/window_table.h"

#include <algorithm>

namespace win32::detail {
namespace {

constexpr WPARAM vk_tab = 0x09, vk_return = 0x0D;

bool usable(const window_info& w) { return w.visible && !(w.style & WS_DISABLED); }

// The usable controls below `parent`, depth first in creation order, that
// `wanted` picks.
template <typename Pick>
void collect(HWND parent, Pick wanted, std::vector<HWND>& out) {
  for (HWND child : children_of(parent)) {
    std::optional<window_info> w = find_window(child);
    if (!w || !usable(*w)) continue;
    if (find_control(child) && wanted(w->style)) out.push_back(child);
    collect(child, wanted, out);
  }
}

bool move_focus(HWND top) {
  std::vector<HWND> stops;
  collect(top, [](DWORD style) { return (style & WS_TABSTOP) != 0; }, stops);
  if (stops.empty()) return false;
  const bool back = GetKeyState(VK_SHIFT) < 0;
  const int n = int(stops.size());
  auto at = std::find(stops.begin(), stops.end(), GetFocus());
  int next = at == stops.end() ? (back ? n - 1 : 0) : (int(at - stops.begin()) + (back ? n - 1 : 1)) % n;
  SetFocus(stops[size_t(next)]);
  return true;
}

bool press_default(HWND top) {
  HWND focus = GetFocus();
  std::optional<window_info> f = find_window(focus);
  if (f && find_control(focus) && is_push_button(f->style) && usable(*f) && is_within(focus, top)) {
    click_button(focus);
    return true;
  }
  std::vector<HWND> defaults;
  collect(top, [](DWORD style) { return button_type(style) == BS_DEFPUSHBUTTON; }, defaults);
  if (defaults.empty()) return false;
  click_button(defaults.front());
  return true;
}

}  // namespace

bool dialog_key(HWND from, WPARAM vk) {
  HWND top = root_of(from);
  if (vk == vk_tab) return move_focus(top);
  if (vk == vk_return) return press_default(top);
  return false;
}

}  // namespace win32::detail
