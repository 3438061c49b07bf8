// The child controls on the headless host.
#include "controls_scenarios.h"
#include "listbox_scenarios.h"
#include "platform/host/headless.h"
#include "platform/host/widgets.h"

#include <algorithm>

namespace {

using namespace win32;
using namespace controls_scenarios;

// Each event is stamped with the current host time and only scripted here; the window code sees it
// when the bench pumps, which its click, key and wheel do after calling in.
struct headless_input : input {
  void mouse(host::display_id display, host::event_type type, int x, int y) override {
    host::event e;
    e.type = type;
    e.display = display;
    e.x = x;
    e.y = y;
    // One body serves moves, presses and releases, so a move carries button 1 as well.
    e.button = 1;
    host::headless::script(host::now_us(), e);
  }
  // Keys are scripted without a display, so the one the bench passes is dropped.
  void key(host::display_id, uint8_t vk, bool down) override { host::headless::script_key(host::now_us(), vk, down); }
  void wheel(host::display_id display, int x, int y, int notches) override {
    host::event e;
    e.type = host::event_type::mouse_wheel;
    e.display = display;
    e.x = x;
    e.y = y;
    // The sign is kept: positive notches turn away from the user, negative ones towards them.
    e.value = notches;
    host::headless::script(host::now_us(), e);
  }
};

// A failed init in SetUp is fatal, so the test body does not run. The bench keeps a reference to
// `in`, which is why the input is a fixture member that outlives the bench made in the body.
class ControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
  }
  headless_input in;
};

TEST_F(ControlsTest, ListIsFilledAndReadBack) {
  bench b(in);
  HWND list = b.make("COMBOBOX", "", list_style, 50, 60, 220, 140);
  EXPECT_EQ(bench::send(list, CB_GETCURSEL), CB_ERR) << "nothing chosen yet";
  // Adding answers the new line's index counted from 0, so the five adds give 0 to 4 in the order
  // made.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bench::send(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lines[i])), i);
  EXPECT_EQ(bench::send(list, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(bench::send(list, CB_SETCURSEL, 2), 2);
  EXPECT_EQ(bench::send(list, CB_GETCURSEL), 2);
  // The last index is 4, so 5 is one past the end. The call fails and also drops the earlier
  // choice of 2, rather than leaving it.
  EXPECT_EQ(bench::send(list, CB_SETCURSEL, 5), CB_ERR);
  EXPECT_EQ(bench::send(list, CB_GETCURSEL), CB_ERR) << "a line that is not there chooses none";
  RECT r{};
  GetWindowRect(list, &r);
  EXPECT_EQ(r.bottom - r.top, combo_field_height) << "the height given is the open list's";
}

TEST_F(ControlsTest, ListIsChosenFromByClicks) { list_is_chosen_from_by_clicks(in); }
TEST_F(ControlsTest, ListIsChosenFromByKeys) { list_is_chosen_from_by_keys(in); }
TEST_F(ControlsTest, RadioButtonsAndCheckBoxes) { radios_and_check_boxes(in); }
TEST_F(ControlsTest, TabStopsEnterAndDisabledButtons) { buttons_tab_and_enter(in); }
TEST_F(ControlsTest, ListBoxScrollsByTheBarAndTheWheel) { listbox_scenarios::scrolls_by_the_bar_and_the_wheel(in); }
TEST_F(ControlsTest, ListBoxLinesAreChosenByClicksAndKeys) {
  listbox_scenarios::lines_are_chosen_by_clicks_and_keys(in);
}

// Looks for a text widget whose whole text equals `text`; a part of a longer text does not match.
// The area of the first match goes to `at`, which is left untouched when nothing is found, so
// callers that need the area assert the result first.
bool has_text(const std::vector<host::widget>& ws, const std::string& text, host::rect* at = nullptr) {
  auto it = std::find_if(ws.begin(), ws.end(),
                         [&](const host::widget& w) { return w.kind == host::widget_kind::text && w.text == text; });
  if (it != ws.end() && at) *at = it->area;
  return it != ws.end();
}

TEST_F(ControlsTest, ChildrenLieInTheirParentsClientAreaMoveWithItAndGoWithIt) {
  bench b(in);
  HWND group = b.make("BUTTON", "", BS_GROUPBOX, 20, 120, 140, 60);
  HWND two = b.make("BUTTON", "2 players", BS_AUTORADIOBUTTON, 0, 20, 140, 20, group);
  POINT origin{0, 0};
  ClientToScreen(two, &origin);
  POINT parent_origin{0, 0};
  ClientToScreen(b.parent, &parent_origin);
  // Offsets add up through the nesting: the group box lies at (20, 120) and the button at (0, 20)
  // inside it, giving (20, 140) in the window's client area.
  EXPECT_EQ(origin.x - parent_origin.x, 20);
  EXPECT_EQ(origin.y - parent_origin.y, 140);

  host::display_id d = window_display(b.parent);
  host::rect text{};
  ASSERT_TRUE(has_text(host::headless::widgets(d), "2 players", &text));
  // Widget areas are in the window's client coordinates, not the button's or the screen's. The
  // text starts 17 to the right of the button's left edge, at 37, and level with its top.
  EXPECT_EQ(text.x, 20 + 13 + 4);
  EXPECT_EQ(text.y, 140);

  RECT outer{};
  GetWindowRect(b.parent, &outer);
  // The zero width and height are ignored because of SWP_NOSIZE; only the position changes.
  SetWindowPos(b.parent, nullptr, outer.left + 40, outer.top + 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  POINT moved{0, 0};
  ClientToScreen(two, &moved);
  EXPECT_EQ(moved.x, origin.x + 40);
  EXPECT_EQ(moved.y, origin.y + 8);
  // The click is given in client coordinates, so the same point still falls in the button's area,
  // x 20 to 160 and y 140 to 160, after the window has moved.
  b.click(30, 150);
  EXPECT_EQ(bench::send(two, BM_GETCHECK), LRESULT(BST_CHECKED)) << "hit where it lies now";

  // Only the top window is destroyed; its child and the child of that child must go with it.
  DestroyWindow(b.parent);
  EXPECT_FALSE(IsWindow(group));
  EXPECT_FALSE(IsWindow(two));
}

TEST_F(ControlsTest, TheLookFollowsTheState) {
  bench b(in);
  HWND list = filled_list(b, 2);
  HWND off = b.make("BUTTON", "Rivalry game", BS_AUTORADIOBUTTON | WS_DISABLED, 20, 200, 140, 20);
  host::display_id d = window_display(b.parent);
  // Asks the host afresh at each call, so every check sees the state after the latest click, key
  // or destruction.
  auto widgets = [&] { return host::headless::widgets(d); };
  EXPECT_TRUE(has_text(widgets(), "third"));
  EXPECT_FALSE(has_text(widgets(), "fourth")) << "closed, only the choice shows";
  b.click(100, 70);
  EXPECT_TRUE(has_text(widgets(), "fourth"));
  host::rect line{};
  ASSERT_TRUE(has_text(widgets(), "fifth", &line));
  // "fifth" has index 4, so four whole rows lie between the top of the open list's lines and its
  // own.
  EXPECT_EQ(line.y, 60 + combo_field_height + 1 + 4 * combo_item_height);
  b.key(vk_escape);
  EXPECT_FALSE(has_text(widgets(), "fourth"));

  // Greyed: the text in the shadow colour over a light copy of it.
  int greyed = 0;
  // The disabled label is drawn as two text widgets, one with red and green at 128 and one with
  // red at 255. Each adds one to the count, so a label drawn once in a single colour would fail.
  for (const host::widget& w : widgets())
    if (w.kind == host::widget_kind::text && w.text == "Rivalry game")
      greyed += (w.colour.r == 128 && w.colour.g == 128) || w.colour.r == 255;
  EXPECT_EQ(greyed, 2);
  DestroyWindow(list);
  EXPECT_FALSE(has_text(widgets(), "third")) << "a control destroyed is drawn no more";
  DestroyWindow(off);
  // With both controls gone nothing is left, so the parent itself adds no widgets to this display.
  EXPECT_TRUE(widgets().empty());
}

TEST_F(ControlsTest, AListBoxShowsTheLinesFromItsTopAndKeepsThemAllForTheTests) {
  using namespace listbox_scenarios;
  bench b(in);
  HWND list = filled_box(b);
  host::display_id d = window_display(b.parent);
  // Two views of one list box are compared: `lists` reports its whole content and scroll position,
  // `widgets` only what is drawn.
  auto lists = [&] { return host::headless::lists(d); };
  auto widgets = [&] { return host::headless::widgets(d); };
  ASSERT_EQ(lists().size(), 1u);
  EXPECT_EQ(lists()[0].area.x, box_x);
  EXPECT_EQ(lists()[0].area.h, box_h);
  EXPECT_EQ(lists()[0].lines.size(), size_t(box_lines)) << "all lines, not only those shown";
  EXPECT_EQ(lists()[0].lines[24], "line 24");
  host::rect first{};
  ASSERT_TRUE(has_text(widgets(), "line 0", &first));
  EXPECT_EQ(first.y, box_y + 1);
  EXPECT_TRUE(has_text(widgets(), "line 9"));
  EXPECT_FALSE(has_text(widgets(), "line 10")) << "ten rows show";
  auto marks = [&](host::widget_mark m) {
    // The widgets are held in a local so that begin and end belong to the same vector; two calls
    // to widgets() would give iterators into two different ones.
    const std::vector<host::widget> now = widgets();
    return std::count_if(now.begin(), now.end(),
                         [&](const host::widget& w) { return w.kind == host::widget_kind::mark && w.mark == m; });
  };
  EXPECT_EQ(marks(host::widget_mark::up_arrow), 1) << "the scroll bar";

  b.wheel(100, 100, -2);
  EXPECT_EQ(lists()[0].top, 2 * list_wheel_lines);
  EXPECT_TRUE(has_text(widgets(), "line 15"));
  EXPECT_FALSE(has_text(widgets(), "line 5"));
  b.click(60, row_y(1));
  int chosen_boxes = 0;
  // The mark is a box with blue 128 and no red, placed at the second visible row. The row is
  // counted from the scrolled top, not from the first line of the list.
  for (const host::widget& w : widgets())
    chosen_boxes += w.kind == host::widget_kind::box && w.colour.b == 128 && w.colour.r == 0 &&
                    w.area.y == box_y + 1 + list_item_height;
  EXPECT_EQ(chosen_boxes, 1) << "the chosen line is marked";
  EXPECT_EQ(marks(host::widget_mark::focus), 1);

  // Resetting must empty the box before the add, otherwise "alone" would join the old lines and
  // the scroll bar would stay.
  bench::send(list, LB_RESETCONTENT);
  bench::send(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("alone"));
  EXPECT_EQ(lists()[0].lines, std::vector<std::string>{"alone"});
  EXPECT_EQ(marks(host::widget_mark::up_arrow), 0) << "one line fits: no scroll bar";
  DestroyWindow(list);
  EXPECT_TRUE(lists().empty());
}

}  // namespace
