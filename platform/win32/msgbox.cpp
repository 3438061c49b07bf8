// MessageBox on the host's modal box.
#include "platform/host/dialog.h"
#include "platform/win32/window_table.h"

namespace win32 {

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  host::message_box_desc d;
  d.owner = window_display(owner);
  d.title = caption ? caption : "Error";   // the system's caption for a box without one
  d.text = text ? text : "";
  d.style = type;
  switch (type & 0x0F) {
    case MB_OKCANCEL: d.buttons = host::box_buttons::ok_cancel; break;
    case MB_YESNO: d.buttons = host::box_buttons::yes_no; break;
    default: d.buttons = host::box_buttons::ok; break;
  }
  switch (host::message_box(d)) {
    case host::box_answer::cancel: return IDCANCEL;
    case host::box_answer::yes: return IDYES;
    case host::box_answer::no: return IDNO;
    default: return IDOK;
  }
}

}  // namespace win32
