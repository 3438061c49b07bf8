// What child controls look like, drawn over a display's frame: filled
// boxes, one-pixel frames, texts and a few marks, in client coordinates.
// The Win32 stand-in decides the look; the SDL back end draws the list over
// every present (texts with SDL2_ttf in the message boxes' font), the
// headless back end keeps it for the tests and the capture.
#pragma once

#include "platform/host/host.h"

#include <string>
#include <vector>

namespace host {

enum class widget_kind : uint8_t {
  box,     // the area filled
  frame,   // a one-pixel outline of the area
  text,    // one line, vertically centred in the area, cut at its edges
  mark,    // one of widget_mark, fitted into the area
};

enum class widget_mark : uint8_t {
  radio,        // an empty round button
  radio_dot,    // its dot
  tick,         // a check box's tick
  drop_arrow,   // a small arrow pointing down
  focus,        // a dotted outline
  up_arrow,     // a small arrow pointing up
};

struct widget {
  widget_kind kind = widget_kind::box;
  rect area{};
  rgb colour{};
  std::string text;          // text: 8-bit (Latin-1) characters
  bool centred = false;      // text: centred across the area, else from its left
  widget_mark mark = widget_mark::focus;
};

// Height in pixels of the texts the back end draws (the line box).
constexpr int widget_text_height = 13;

// What a list control holds: all its lines, of which its look shows only
// those scrolled into view (from `top`).
struct widget_list {
  rect area{};                  // the control, in client coordinates
  std::vector<std::string> lines;
  int top = 0;                  // the first line shown
};

// Replaces what is drawn over the display, in the order given (later ones
// on top). SDL shows it at once and with every later present.
void display_set_widgets(display_id id, const std::vector<widget>& widgets);
// Replaces the lists over the display, given with every change of the look.
// Only the headless back end keeps them, for the tests and the capture.
void display_set_lists(display_id id, const std::vector<widget_list>& lists);

namespace headless {
// What was last given for a display (empty when nothing or when closed).
std::vector<widget> widgets(display_id id);
std::vector<widget_list> lists(display_id id);
}  // namespace headless

namespace sdl {
void display_set_widgets(display_id id, const std::vector<widget>& widgets);
}  // namespace sdl

namespace headless {
void display_set_widgets(display_id id, const std::vector<widget>& widgets);
void display_set_lists(display_id id, const std::vector<widget_list>& lists);
}  // namespace headless

}  // namespace host
