// Headless widgets and lists: kept with their display for the tests and the
// capture.
#include "platform/host/headless/state.h"
#include "platform/host/widgets.h"

namespace host::headless {
namespace {

// A display's field set or read under the lock; unknown displays keep
// nothing and give nothing.
template <typename T>
void keep(display_id id, std::vector<T> detail::display::*field, const std::vector<T>& value) {
  detail::state& s = detail::st();
  std::lock_guard lock(s.m);
  if (auto it = s.displays.find(id); it != s.displays.end()) it->second.*field = value;
}

template <typename T>
std::vector<T> kept(display_id id, std::vector<T> detail::display::*field) {
  detail::state& s = detail::st();
  std::lock_guard lock(s.m);
  auto it = s.displays.find(id);
  return it == s.displays.end() ? std::vector<T>{} : it->second.*field;
}

}  // namespace

void display_set_widgets(display_id id, const std::vector<widget>& widgets) {
  keep(id, &detail::display::widgets, widgets);
}

void display_set_lists(display_id id, const std::vector<widget_list>& lists) {
  keep(id, &detail::display::lists, lists);
}

std::vector<widget> widgets(display_id id) { return kept(id, &detail::display::widgets); }
std::vector<widget_list> lists(display_id id) { return kept(id, &detail::display::lists); }

}  // namespace host::headless
