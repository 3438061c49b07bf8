// Headless widgets: kept with their display for the tests and the capture.
#include "platform/host/headless/state.h"
#include "platform/host/widgets.h"

namespace host::headless {

void display_set_widgets(display_id id, const std::vector<widget>& widgets) {
  detail::state& s = detail::st();
  std::lock_guard lock(s.m);
  if (auto it = s.displays.find(id); it != s.displays.end()) it->second.widgets = widgets;
}

std::vector<widget> widgets(display_id id) {
  detail::state& s = detail::st();
  std::lock_guard lock(s.m);
  auto it = s.displays.find(id);
  return it == s.displays.end() ? std::vector<widget>{} : it->second.widgets;
}

}  // namespace host::headless
