// Inside the controls: the state each control keeps, shared by its
// behaviour (controls.cpp), its look (controls_draw.cpp) and the dialog keys
// (controls_focus.cpp). Not for use outside platform/win32.
#pragma once

#include "platform/win32/controls.h"

#include <optional>
#include <string>
#include <vector>

namespace win32::detail {

enum class control_kind { button, combo };

struct control_state {
  control_kind kind = control_kind::button;
  int id = 0;                  // the child id given at creation
  // buttons
  WPARAM check = BST_UNCHECKED;
  bool pressed = false;        // drawn pushed in: the mouse or Space holds it
  // drop-down lists
  std::vector<std::string> items;
  int selected = -1;           // CB_ERR: none
  bool dropped = false;        // the list is open
  int hot = -1;                // the line the list marks
  int top = 0;                 // the first line the list shows
  int list_height = 0;         // room for the open list below the field
};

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
