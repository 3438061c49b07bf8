// Chooses the widget drawing of the running back end.
#include "platform/host/widgets.h"

namespace host {

void display_set_widgets(display_id id, const std::vector<widget>& widgets) {
  if (current_backend() == backend::sdl) sdl::display_set_widgets(id, widgets);
  else headless::display_set_widgets(id, widgets);
}

}  // namespace host
