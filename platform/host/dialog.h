// Modal message boxes and popup menus on the host. SDL draws them as real
// windows in the system font; headless records them and answers them as the
// test has asked.
#pragma once

#include "platform/host/host.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

enum class box_buttons { ok, ok_cancel, yes_no };
enum class box_answer { ok, cancel, yes, no };

struct message_box_desc {
  display_id owner = 0;       // 0: no owner
  std::string title;
  std::string text;           // '\n' breaks lines
  box_buttons buttons = box_buttons::ok;
  uint32_t style = 0;         // the caller's own style bits, kept in the record
};

// Blocks until the box is answered. Closing it without a button gives the
// cancelling answer (cancel, no, or ok for a box with only OK).
box_answer message_box(const message_box_desc& desc);

struct menu_item {
  std::string text;           // '&' marks the access key; "&&" is a '&'
  int id = 0;
  bool separator = false;
  bool checked = false;
  bool grayed = false;
  std::vector<menu_item> items;   // not empty: a popup holding these
};

// Shows a popup menu at the owner's client point (x, y) and blocks until an
// item is chosen (its id) or the menu is dismissed (0).
int popup_menu(display_id owner, int x, int y, const std::vector<menu_item>& items);

// The font the SDL boxes use: KORVA_FONT when it names a readable file, else
// the font configuration's match for DejaVu Sans; "" when neither gives one.
std::string system_font_path();

namespace headless {

struct message_box_record {
  display_id owner = 0;
  std::string title;
  std::string text;
  box_buttons buttons = box_buttons::ok;
  uint32_t style = 0;
};

struct popup_record {
  display_id owner = 0;
  int x = 0, y = 0;
  std::vector<menu_item> items;
};

// Every box and menu shown since the last dialog_reset, oldest first.
std::vector<message_box_record> message_boxes();
std::vector<popup_record> popup_menus();
// Answers for the coming boxes and menus, taken in order. A box without a
// queued answer takes its first button (OK or Yes); a menu without one is
// dismissed.
void queue_box_answer(box_answer answer);
void queue_menu_answer(int id);
void dialog_reset();

}  // namespace headless

namespace sdl {
box_answer message_box(const message_box_desc& desc);
int popup_menu(display_id owner, int x, int y, const std::vector<menu_item>& items);
}  // namespace sdl

namespace headless {
box_answer message_box(const message_box_desc& desc);
int popup_menu(display_id owner, int x, int y, const std::vector<menu_item>& items);
}  // namespace headless

}  // namespace host
