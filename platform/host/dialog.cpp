// Chooses the dialog implementation of the running back end.
#include "platform/host/dialog.h"

namespace host {

box_answer message_box(const message_box_desc& desc) {
  return current_backend() == backend::sdl ? sdl::message_box(desc) : headless::message_box(desc);
}

int popup_menu(display_id owner, int x, int y, const std::vector<menu_item>& items) {
  return current_backend() == backend::sdl ? sdl::popup_menu(owner, x, y, items)
                                           : headless::popup_menu(owner, x, y, items);
}

}  // namespace host
