// Inside the controls: the state each control keeps, shared by its
// behaviour (controls.cpp), its look (controls_draw.cpp) and the dialog keys
// (controls_focus.cpp). Not for use outside platform/win32.
#pragma once

#include "platform/host/host.h"
#include "platform/win32/controls.h"

#include <optional>
#include <string>
#include <vector>

namespace win32::detail {

enum class control_kind { button, combo, list };

struct control_state {
  control_kind kind = control_kind::button;
  int id = 0;                  // the child id given at creation
  // buttons
  WPARAM check = BST_UNCHECKED;
  bool pressed = false;        // drawn pushed in: the mouse or Space holds it
  // drop-down lists and list boxes
  std::vector<std::string> items;
  int selected = -1;           // CB_ERR / LB_ERR: none
  int top = 0;                 // the first line the list shows
  // drop-down lists
  bool dropped = false;        // the list is open
  int hot = -1;                // the line the list marks
  int list_height = 0;         // room for the open list below the field
  // list boxes
  int thumb_grip = -1;         // where the mouse holds the scroll thumb; -1 not held
};

// Where the parts of a list box lie in its client area.
struct list_layout {
  host::rect lines{};          // the lines' area
  int rows = 1;                // the whole lines it shows
  bool bar = false;            // the scroll bar shows
  host::rect up{}, track{}, thumb{}, down{};
  int last_top = 0;            // the furthest it scrolls
};
list_layout layout_list(const control_state& c, DWORD style, int width, int height);

// A snapshot of a control; nothing for other windows.
std::optional<control_state> find_control(HWND hwnd);

// The lines an open list shows.
int visible_rows(const control_state& c);

DWORD button_type(DWORD style);
bool is_push_button(DWORD style);

// What a click (or Space, or Enter on the default button) does: checks or
// unchecks as the kind says and tells the parent.
void click_button(HWND hwnd);

}  // namespace win32::detail
