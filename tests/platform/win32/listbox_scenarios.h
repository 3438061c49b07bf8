// What the list box does, written once and run on both back ends like the
// other controls (controls_scenarios.h): a list of 25 lines at (20, 20),
// 200 x 164 with a border, so 10 lines show beside the scroll bar.
#pragma once

#include "tests/platform/win32/controls_scenarios.h"

namespace listbox_scenarios {

using namespace controls_scenarios;

constexpr uint8_t vk_prior = 0x21, vk_next = 0x22, vk_end = 0x23, vk_home = 0x24;

constexpr DWORD box_style = WS_BORDER | WS_VSCROLL | WS_TABSTOP;
constexpr int box_x = 20, box_y = 20, box_w = 200, box_h = 164, box_lines = 25;
// The border takes a pixel at the top and one at the bottom, and the division drops a row that
// shows in part.
constexpr int rows = (box_h - 2) / list_item_height;
constexpr int last_top = box_lines - rows;

// The scroll bar inside the border: its middle, its arrows' middles, the
// track between them and the thumb as long against it as the rows shown
// against all lines.
constexpr int bar_x = box_x + box_w - 1 - scroll_bar_width / 2;
constexpr int up_y = box_y + 1 + scroll_bar_width / 2;
constexpr int down_y = box_y + box_h - 1 - scroll_bar_width / 2;
constexpr int track_y = box_y + 1 + scroll_bar_width, track_h = box_h - 2 - 2 * scroll_bar_width;
// 10 of 25 lines show, so the thumb takes two fifths of the track, rounded down.
constexpr int thumb_h = track_h * rows / box_lines;
// The thumb travels over the track less its own height: top 0 puts it at track_y, and top 15 sets
// its lower edge on the track's end. Multiplying before dividing keeps the fraction.
constexpr int thumb_y(int top) { return track_y + (track_h - thumb_h) * top / last_top; }
// The middle of the i-th line shown.
constexpr int row_y(int i) { return box_y + 1 + i * list_item_height + list_item_height / 2; }

inline std::string line_text(int i) { return "line " + std::to_string(i); }

inline HWND filled_box(bench& b, int lines = box_lines) {
  HWND list = b.make("LISTBOX", "", box_style, box_x, box_y, box_w, box_h);
  for (int i = 0; i < lines; ++i) {
    const std::string text = line_text(i);
    EXPECT_EQ(bench::send(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())), i);
  }
  return list;
}

inline LRESULT top_of(HWND list) { return bench::send(list, LB_GETTOPINDEX); }
inline LRESULT chosen(HWND list) { return bench::send(list, LB_GETCURSEL); }

inline void scrolls_by_the_bar_and_the_wheel(input& in) {
  bench b(in);
  HWND list = filled_box(b);
  EXPECT_EQ(top_of(list), 0);
  b.click(bar_x, down_y);
  b.click(bar_x, down_y);
  EXPECT_EQ(top_of(list), 2) << "the down arrow, a line a click";
  b.click(bar_x, up_y);
  EXPECT_EQ(top_of(list), 1);
  // The first of these clicks goes from 1 to 0, the second finds the list at its top already.
  b.click(bar_x, up_y);
  b.click(bar_x, up_y);
  EXPECT_EQ(top_of(list), 0) << "never above the first line";
  // One arrow's height above the middle of the down arrow is the lower end of the track, clear of
  // the thumb while the top is 0.
  b.click(bar_x, down_y - scroll_bar_width);
  EXPECT_EQ(top_of(list), rows) << "the track below the thumb, a page";
  // Two pixels above where the thumb stands with top 10, so the click pages back by 10 to 0.
  b.click(bar_x, thumb_y(rows) - 2);
  EXPECT_EQ(top_of(list), 0) << "the track above it";

  b.wheel(100, 100, -1);
  EXPECT_EQ(top_of(list), list_wheel_lines) << "towards the user: further down";
  b.wheel(100, 100, -5);
  EXPECT_EQ(top_of(list), last_top) << "never past the last page";
  b.wheel(100, 100, 2);
  EXPECT_EQ(top_of(list), last_top - 2 * list_wheel_lines);
  b.wheel(290, 250, -3);
  EXPECT_EQ(top_of(list), last_top - 2 * list_wheel_lines) << "beside the list the wheel moves nothing";

  // The thumb held follows the mouse along the track, and beyond its ends.
  host::display_id d = window_display(b.parent);
  // The grip lies 5 pixels below the thumb's upper edge. The targets on the track add the same 5,
  // so thumb_y(6) + 5 means a thumb at thumb_y(6) and a top of 6.
  const int grip = thumb_y(top_of(list)) + 5;
  in.mouse(d, host::event_type::mouse_move, bar_x, grip);
  in.mouse(d, host::event_type::mouse_down, bar_x, grip);
  b.pump();
  EXPECT_EQ(GetCapture(), list);
  // The second target lies 60 pixels below the box. The move still reaches the list because it
  // holds the capture, and the top stops at 15.
  for (const auto& [y, top] : {std::pair{track_y + 5, 0}, {box_y + box_h + 60, last_top}, {thumb_y(6) + 5, 6}}) {
    in.mouse(d, host::event_type::mouse_move, bar_x, y);
    b.pump();
    EXPECT_EQ(top_of(list), top) << "thumb held at " << y;
  }
  in.mouse(d, host::event_type::mouse_up, bar_x, thumb_y(6) + 5);
  in.mouse(d, host::event_type::mouse_move, bar_x, track_y + 5);
  b.pump();
  EXPECT_EQ(top_of(list), 6) << "let go, the mouse moves it no more";
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(chosen(list), LB_ERR) << "scrolling chooses nothing";
  EXPECT_TRUE(commands.empty());
}

inline void lines_are_chosen_by_clicks_and_keys(input& in) {
  bench b(in);
  HWND list = filled_box(b);
  HWND after = b.make("BUTTON", "Ok", BS_PUSHBUTTON | WS_TABSTOP, 240, 230, 60, 30);
  b.click(60, row_y(3));
  EXPECT_EQ(chosen(list), 3);
  EXPECT_EQ(GetFocus(), list) << "a click gives the focus";
  // The keys build on one another, so their order matters. Page keys move the choice by 9, a page
  // less one line: End gives 24, vk_prior 15, and after Home two vk_next give 9 and 18. The top
  // moves just far enough to show the choice: 18 in the last of 10 rows makes it 9.
  struct key_case {
    uint8_t vk;
    LRESULT chosen, top;
  } keys[] = {
      {vk_down, 4, 0},         {vk_end, box_lines - 1, last_top},   {vk_prior, box_lines - rows, last_top},
      {vk_up, box_lines - rows - 1, box_lines - rows - 1},          {vk_home, 0, 0},
      {vk_next, rows - 1, 0},  {vk_next, 2 * (rows - 1), rows - 1}, {vk_up, 2 * rows - 3, rows - 1},
  };
  for (const key_case& k : keys) {
    b.key(k.vk);
    EXPECT_EQ(chosen(list), k.chosen) << "key " << int(k.vk);
    EXPECT_EQ(top_of(list), k.top) << "key " << int(k.vk);
  }
  b.key(vk_tab);
  EXPECT_EQ(GetFocus(), after) << "Tab goes on to the next tab stop";

  bench::send(list, LB_RESETCONTENT);
  EXPECT_EQ(bench::send(list, LB_GETCOUNT), 0);
  EXPECT_EQ(chosen(list), LB_ERR);
  EXPECT_EQ(top_of(list), 0);
  for (int i = 0; i < 3; ++i) bench::send(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("short"));
  // Three lines fill rows 0 to 2, so row 5 is empty. The click also brings the focus back from the
  // button, which End needs to reach the list.
  b.click(60, row_y(5));
  EXPECT_EQ(chosen(list), LB_ERR) << "below the last line nothing is chosen";
  b.key(vk_end);
  EXPECT_EQ(chosen(list), 2);
  b.click(bar_x, down_y);
  EXPECT_EQ(top_of(list), 0) << "all lines show: no bar, nothing scrolls";
  EXPECT_TRUE(commands.empty()) << "a list box tells its parent nothing of this";
}

}  // namespace listbox_scenarios
