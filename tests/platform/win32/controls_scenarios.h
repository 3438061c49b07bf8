// What the child controls do, written once and run on both back ends: the
// headless one (controls_test.cpp) and SDL under its dummy driver
// (tests/platform/win32_sdl). Input reaches the windows through the back
// end's own events, so the same hit testing and focus code answers it.
#pragma once

#include "platform/host/host.h"
#include "platform/win32/controls.h"
#include "platform/win32/user.h"

#include <gtest/gtest.h>

#include <vector>

namespace controls_scenarios {

using namespace win32;

constexpr uint8_t vk_tab = 0x09, vk_return = 0x0D, vk_shift = 0x10, vk_menu = 0x12, vk_escape = 0x1B,
                  vk_space = 0x20, vk_up = 0x26, vk_down = 0x28, vk_f4 = 0x73;

// Events as the back end makes them: a mouse press and release at a client
// point of the window's display, a key going down or up, the wheel turned
// over a point.
struct input {
  virtual ~input() = default;
  virtual void mouse(host::display_id display, host::event_type type, int x, int y) = 0;
  virtual void key(host::display_id display, uint8_t vk, bool down) = 0;
  virtual void wheel(host::display_id display, int x, int y, int notches) = 0;
};

// The commands the parent was sent.
inline std::vector<std::pair<WPARAM, LPARAM>> commands;

inline LRESULT parent_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND) commands.emplace_back(wp, lp);
  return DefWindowProc(h, m, wp, lp);
}

class bench {
 public:
  explicit bench(input& in) : in_(in) {
    commands.clear();
    WNDCLASS wc;
    wc.lpfnWndProc = parent_proc;
    wc.lpszClassName = "ControlsParent";
    RegisterClass(&wc);
    RECT r{0, 0, 320, 280};
    AdjustWindowRect(&r, WS_POPUP | WS_CAPTION, FALSE);
    parent = CreateWindowEx(0, "ControlsParent", "controls", WS_POPUP | WS_CAPTION, 100 + r.left, 80 + r.top,
                            r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(parent, SW_SHOW);
    SetFocus(parent);
    pump();
  }
  ~bench() {
    if (IsWindow(parent)) DestroyWindow(parent);
    pump();
    UnregisterClass("ControlsParent", nullptr);
  }

  HWND make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, HWND in = nullptr) {
    return CreateWindowEx(0, cls, text, style | WS_CHILD | WS_VISIBLE, x, y, w, h, in ? in : parent, nullptr,
                          nullptr, nullptr);
  }

  void pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }

  // A click at a point of the parent's client area.
  void click(int x, int y) {
    host::display_id d = window_display(parent);
    in_.mouse(d, host::event_type::mouse_move, x, y);
    in_.mouse(d, host::event_type::mouse_down, x, y);
    in_.mouse(d, host::event_type::mouse_up, x, y);
    pump();
  }

  // A key pressed and released, with the modifiers held around it.
  void key(uint8_t vk, std::initializer_list<uint8_t> held = {}) {
    host::display_id d = window_display(parent);
    for (uint8_t m : held) in_.key(d, m, true);
    in_.key(d, vk, true);
    pump();
    in_.key(d, vk, false);
    for (uint8_t m : held) in_.key(d, m, false);
    pump();
  }

  // The wheel turned by `notches` (positive away from the user) over a point.
  void wheel(int x, int y, int notches) {
    in_.wheel(window_display(parent), x, y, notches);
    pump();
  }

  static LRESULT send(HWND h, UINT m, WPARAM wp = 0, LPARAM lp = 0) { return SendMessage(h, m, wp, lp); }

  HWND parent = nullptr;

 private:
  input& in_;
};

constexpr DWORD list_style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP;
const char* const lines[] = {"first", "second", "third", "fourth", "fifth"};

inline HWND filled_list(bench& b, int selected) {
  HWND list = b.make("COMBOBOX", "", list_style, 50, 60, 220, 140);
  for (const char* l : lines) bench::send(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(l));
  bench::send(list, CB_SETCURSEL, WPARAM(selected));
  return list;
}

// The middle of line `i` of the list opened below a box at (50, 60).
constexpr int line_y(int i) { return 60 + combo_field_height + 1 + i * combo_item_height + combo_item_height / 2; }

inline void list_is_chosen_from_by_clicks(input& in) {
  bench b(in);
  HWND list = filled_list(b, 0);
  b.click(300, 250);   // outside: nothing opens
  b.click(100, 70);    // the box opens the list
  b.click(100, line_y(3));
  EXPECT_EQ(bench::send(list, CB_GETCURSEL), 3);
  EXPECT_EQ(GetFocus(), list);
  b.click(260, 70);    // the arrow opens it too
  b.click(300, 250);   // a click elsewhere closes it unchanged
  EXPECT_EQ(bench::send(list, CB_GETCURSEL), 3);
  b.click(100, line_y(1));   // closed: the line's place is the parent's
  EXPECT_EQ(bench::send(list, CB_GETCURSEL), 3);
  EXPECT_TRUE(commands.empty());
}

inline void list_is_chosen_from_by_keys(input& in) {
  bench b(in);
  HWND list = filled_list(b, 1);
  SetFocus(list);
  b.key(vk_down, {vk_menu});   // Alt+Down opens
  b.key(vk_down);
  b.key(vk_down);
  b.key(vk_return);
  EXPECT_EQ(bench::send(list, CB_GETCURSEL), 3);
  b.key(vk_f4);
  b.key(vk_up);
  b.key(vk_escape);          // closes it unchanged
  EXPECT_EQ(bench::send(list, CB_GETCURSEL), 3);
  b.key(vk_f4);
  b.key(vk_down);
  b.key(vk_down);
  b.key(vk_down);            // stops at the last line
  b.key(vk_f4);              // F4 closes and keeps the marked line
  EXPECT_EQ(bench::send(list, CB_GETCURSEL), 4);
  b.key(vk_up);              // closed, Up and Down change the choice itself
  EXPECT_EQ(bench::send(list, CB_GETCURSEL), 3);
  EXPECT_TRUE(IsWindow(b.parent)) << "Escape and F4 are the list's, not the window's";
}

inline void radios_and_check_boxes(input& in) {
  bench b(in);
  HWND group = b.make("BUTTON", "", BS_GROUPBOX, 20, 120, 140, 60);
  HWND one = b.make("BUTTON", "1 player", BS_AUTORADIOBUTTON, 0, 0, 140, 20, group);
  HWND two = b.make("BUTTON", "2 players", BS_AUTORADIOBUTTON, 0, 20, 140, 20, group);
  HWND plain = b.make("BUTTON", "Network game", BS_RADIOBUTTON, 0, 40, 140, 20, group);
  HWND box = b.make("BUTTON", "Sounds off", BS_AUTOCHECKBOX | WS_BORDER, 20, 200, 140, 20);
  bench::send(one, BM_SETCHECK, BST_CHECKED);
  b.click(30, 150);   // "2 players", inside its group box
  EXPECT_EQ(bench::send(two, BM_GETCHECK), LRESULT(BST_CHECKED));
  EXPECT_EQ(bench::send(one, BM_GETCHECK), LRESULT(BST_UNCHECKED));
  b.click(30, 170);   // a plain radio button is not checked by a click
  EXPECT_EQ(bench::send(plain, BM_GETCHECK), LRESULT(BST_UNCHECKED));
  EXPECT_EQ(bench::send(two, BM_GETCHECK), LRESULT(BST_CHECKED));
  bench::send(plain, BM_SETCHECK, BST_CHECKED);
  EXPECT_EQ(bench::send(plain, BM_GETCHECK), LRESULT(BST_CHECKED));
  b.click(30, 130);
  EXPECT_EQ(bench::send(plain, BM_GETCHECK), LRESULT(BST_CHECKED)) << "only auto radio buttons are unchecked";
  b.click(150, 210);
  EXPECT_EQ(bench::send(box, BM_GETCHECK), LRESULT(BST_CHECKED));
  b.key(vk_space);    // the box clicked has the focus
  EXPECT_EQ(bench::send(box, BM_GETCHECK), LRESULT(BST_UNCHECKED));
  // Each click tells the button's own parent: the radio buttons tell their
  // group box, the check box the window.
  ASSERT_EQ(commands.size(), 2u);
  for (const auto& [wp, lp] : commands) {
    EXPECT_EQ(wp, MAKEWPARAM(0, BN_CLICKED));
    EXPECT_EQ(lp, reinterpret_cast<LPARAM>(box));
  }
}

inline void buttons_tab_and_enter(input& in) {
  bench b(in);
  HWND list = filled_list(b, 0);
  HWND quit = b.make("BUTTON", "Quit", BS_PUSHBUTTON | WS_TABSTOP, 40, 230, 60, 30);
  HWND off = b.make("BUTTON", "Off", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 130, 230, 60, 30);
  HWND play = b.make("BUTTON", "Play", BS_DEFPUSHBUTTON | WS_TABSTOP, 220, 230, 60, 30);
  b.click(160, 245);   // disabled: nothing
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(GetFocus(), b.parent);
  std::vector<HWND> focus;
  for (int i = 0; i < 4; ++i) {
    b.key(vk_tab);
    focus.push_back(GetFocus());
  }
  EXPECT_EQ(focus, (std::vector<HWND>{list, quit, play, list})) << "the disabled button is passed over";
  b.key(vk_tab, {vk_shift});
  EXPECT_EQ(GetFocus(), play);
  b.key(vk_tab, {vk_shift});
  EXPECT_EQ(GetFocus(), quit);
  b.key(vk_return);   // the focused push button
  b.key(vk_tab, {vk_shift});
  b.key(vk_return);   // from the list: the default button
  b.click(70, 245);
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].second, reinterpret_cast<LPARAM>(quit));
  EXPECT_EQ(commands[1].second, reinterpret_cast<LPARAM>(play));
  EXPECT_EQ(commands[2].second, reinterpret_cast<LPARAM>(quit));
  (void)off;
}

}  // namespace controls_scenarios
