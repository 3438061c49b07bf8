/*
 * Builds a window's system menu and checks its items, then opens it by mouse and by keyboard. The
 * headless host stands in for the user: it records the popup and gives the queued answer, which
 * comes back to the window as WM_SYSCOMMAND. Answers and input events are queued before pump_all,
 * during which the menu opens and the messages are logged.
 */
#include "user_support.h"

namespace {

using namespace win32;
using namespace user_test;

constexpr DWORD windowed = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

class MenuTest : public UserTest {
 protected:
  // The system menu as the screen code builds it.
  HMENU build(HWND w) {
    HMENU sys = GetSystemMenu(w, FALSE);
    HMENU magnify = CreatePopupMenu();
    AppendMenu(magnify, MF_STRING, 10000, "&50%");
    AppendMenu(magnify, MF_STRING, 10001, "&100%");
    AppendMenu(magnify, MF_STRING, 10002, "&200%");
    AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
    AppendMenu(sys, MF_POPUP, reinterpret_cast<UINT_PTR>(magnify), "M&agnify");
    AppendMenu(sys, MF_STRING, 10020, "&Redraw");
    // 10001 is in the submenu and not in sys itself, so the search by command has to go down into
    // popups.
    CheckMenuItem(sys, 10001, MF_BYCOMMAND | MF_CHECKED);
    return sys;
  }
};

TEST_F(MenuTest, SystemMenuHoldsTheStandardAndAppendedItems) {
  HWND w = make_window(windowed, 0, 0, 64, 48);
  HMENU sys = build(w);
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(GetSystemMenu(w, FALSE), sys);
  EXPECT_EQ(GetMenuItemCount(sys), 6);   // Minimize, separator, Close + three
  // CheckMenuItem returns the former state: build ticked 10001 and left 10000 bare. An unknown id
  // gives 0xFFFFFFFF.
  EXPECT_EQ(CheckMenuItem(sys, 10001, MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(sys, 10000, MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(sys, 4242, MF_CHECKED), 0xFFFFFFFFu);
  // Positions count from 0 and include separators, so 5 is Redraw, the last of six.
  EXPECT_EQ(CheckMenuItem(sys, 5, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);

  HWND bare = make_window(WS_POPUP | WS_CAPTION, 0, 0, 64, 48);
  EXPECT_EQ(GetSystemMenu(bare, FALSE), nullptr);
  // TRUE throws the changed menu away and returns null; the next call with FALSE gives a standard
  // one of three items under a new handle.
  EXPECT_EQ(GetSystemMenu(w, TRUE), nullptr);
  EXPECT_NE(GetSystemMenu(w, FALSE), sys);
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(w, FALSE)), 3);
}

TEST_F(MenuTest, RightClickOpensTheMenuAndTheChoiceComesAsSysCommand) {
  HWND w = make_window(windowed, 0, 0, 64, 48);
  build(w);
  // The answer has to wait in the queue before the click is pumped, since the menu asks for it
  // while it is open.
  host::headless::queue_menu_answer(10002);
  host::event e = host_event(host::event_type::mouse_up, window_display(w));
  e.button = 2;
  e.x = 12;
  e.y = 9;
  host::headless::script(0, e);
  pump_all();

  std::vector<host::headless::popup_record> menus = host::headless::popup_menus();
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].owner, window_display(w));
  EXPECT_EQ(menus[0].x, 12);
  ASSERT_EQ(menus[0].items.size(), 6u);
  EXPECT_EQ(menus[0].items[0].text, "Mi&nimize");
  EXPECT_EQ(menus[0].items[0].id, static_cast<int>(SC_MINIMIZE));
  EXPECT_TRUE(menus[0].items[1].separator);
  EXPECT_EQ(menus[0].items[2].id, static_cast<int>(SC_CLOSE));
  // Minimize, a separator, Close and the appended separator come before it, hence index 4.
  const host::menu_item& magnify = menus[0].items[4];
  EXPECT_EQ(magnify.text, "M&agnify");
  ASSERT_EQ(magnify.items.size(), 3u);
  EXPECT_TRUE(magnify.items[1].checked);
  EXPECT_FALSE(magnify.items[0].checked);

  EXPECT_EQ(count(WM_ENTERMENULOOP), 1);
  EXPECT_EQ(count(WM_EXITMENULOOP), 1);
  ASSERT_NE(last(WM_SYSCOMMAND), nullptr);
  EXPECT_EQ(last(WM_SYSCOMMAND)->wparam, 10002u);
}

TEST_F(MenuTest, AltSpaceOpensTheMenuAndDismissingSendsNothing) {
  HWND w = make_window(windowed, 0, 0, 64, 48);
  SetFocus(w);
  for (auto [type, vk, scan] : {std::tuple{host::event_type::key_down, 0x12, 0x38},
                                {host::event_type::key_down, 0x20, 0x39},
                                {host::event_type::key_up, 0x20, 0x39},
                                {host::event_type::key_up, 0x12, 0x38}}) {
    host::event e = host_event(type, window_display(w));
    e.vk = static_cast<uint8_t>(vk);
    e.scancode = static_cast<uint16_t>(scan);
    host::headless::script(0, e);
  }
  pump_all();
  EXPECT_EQ(host::headless::popup_menus().size(), 1u);
  EXPECT_EQ(count(WM_EXITMENULOOP), 1);
  // Only the keyboard's own SC_KEYMENU, no chosen command.
  int commands = 0;
  // The low four bits of a system command's wparam are used by the system itself, so they are
  // masked off before the comparison with SC_KEYMENU.
  for (const seen& s : log) commands += s.msg == WM_SYSCOMMAND && (s.wparam & 0xFFF0) != SC_KEYMENU;
  EXPECT_EQ(commands, 0);
}

}  // namespace
