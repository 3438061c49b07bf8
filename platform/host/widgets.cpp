// Chooses the widget drawing of the running back end.
#include "platform/host/widgets.h"

namespace host {

void display_set_widgets(display_id id, const std::vector<widget>& widgets) {
  if (current_backend() == backend::sdl) sdl::display_set_widgets(id, widgets);
  else headless::display_set_widgets(id, widgets);
}

void display_set_lists(display_id id, const std::vector<widget_list>& lists) {
  if (current_backend() == backend::headless) headless::display_set_lists(id, lists);
}

}  // namespace host
