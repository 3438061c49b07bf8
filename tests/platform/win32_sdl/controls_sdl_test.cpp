// The child controls on the SDL back end under SDL's dummy video driver:
// the same behaviour as headless through SDL's own events, and their look
// in the window's pixels; and the shell's open, which SDL really starts.
#include "fixtures/temp_folder.h"
#include "platform/host/sdl/test_hooks.h"
#include "platform/win32/shell.h"
#include "tests/platform/win32/controls_scenarios.h"
#include "tests/platform/win32/listbox_scenarios.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <cmath>

namespace {

using namespace win32;
using namespace controls_scenarios;

// ctest asks for the headless host; this program is about the other one.
class sdl_environment : public testing::Environment {
 public:
  void SetUp() override {
    // The last argument 1 replaces a value already in the environment, such as the headless host
    // asked for by ctest. All three must be set before host::init.
    setenv("KORVA_HOST", "sdl", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(host::init()) << host::last_error();
    // The tests would also run on another back end, so the choice is checked and not taken for
    // granted.
    ASSERT_EQ(host::current_backend(), host::backend::sdl);
  }
  void TearDown() override { host::shutdown(); }
};

// Runs before main, so the environment is registered by the time the tests start. GoogleTest owns
// the object from then on: it must not be deleted here.
const auto* environment = testing::AddGlobalTestEnvironment(new sdl_environment);

// Feeds the shared scenarios through SDL's event queue. An assertion that fails in one of these
// methods marks the test as failed but returns only from that method, so the scenario goes on.
struct sdl_input : input {
  void mouse(host::display_id display, host::event_type type, int x, int y) override {
    ASSERT_TRUE(host::sdl::push_mouse(display, type, x, y));
  }
  void key(host::display_id display, uint8_t vk, bool down) override {
    ASSERT_TRUE(host::sdl::push_key(display, vk, down));
  }
  void wheel(host::display_id display, int x, int y, int notches) override {
    ASSERT_TRUE(host::sdl::push_wheel(display, x, y, notches));
  }
};

class ControlsSdlTest : public testing::Test {
 protected:
  // Scenarios and benches take the input by reference, which is what lets the same steps run on
  // this back end.
  sdl_input in;
};

TEST_F(ControlsSdlTest, ListIsChosenFromByClicks) { list_is_chosen_from_by_clicks(in); }
TEST_F(ControlsSdlTest, ListIsChosenFromByKeys) { list_is_chosen_from_by_keys(in); }
TEST_F(ControlsSdlTest, RadioButtonsAndCheckBoxes) { radios_and_check_boxes(in); }
TEST_F(ControlsSdlTest, TabStopsEnterAndDisabledButtons) { buttons_tab_and_enter(in); }
TEST_F(ControlsSdlTest, ListBoxScrollsByTheBarAndTheWheel) { listbox_scenarios::scrolls_by_the_bar_and_the_wheel(in); }
TEST_F(ControlsSdlTest, ListBoxLinesAreChosenByClicksAndKeys) {
  listbox_scenarios::lines_are_chosen_by_clicks_and_keys(in);
}

}  // namespace

// ------------------------------------------------------------ the look

constexpr uint32_t light = 0xFFFFFF, face = 0xC0C0C0, shadow = 0x808080, dark = 0x000000, navy = 0x000080;

// A point of the window and the colour expected there, without the byte above red.
struct pixel {
  int x, y;
  uint32_t rgb;
};

std::vector<uint32_t> pixels(HWND w) {
  int width = 0, height = 0;
  // The width is checked because the helpers below find a pixel as y * 320 + x. Point (69, 39) is
  // index 12549.
  std::vector<uint32_t> px = host::sdl::read_window(window_display(w), width, height);
  EXPECT_EQ(width, 320);
  return px;
}

void expect_pixels(HWND w, std::initializer_list<pixel> want, const char* state) {
  // One reading serves the whole list, so the points all belong to the same picture.
  std::vector<uint32_t> px = pixels(w);
  for (const pixel& p : want)
    EXPECT_EQ(px[size_t(p.y) * 320 + p.x] & 0xFFFFFF, p.rgb) << state << " at " << p.x << "," << p.y;
}

// How many pixels of an area are within `near` of a colour in each channel
// (text is smoothed at its edges).
int count_of(const std::vector<uint32_t>& px, host::rect a, uint32_t rgb, int near = 0) {
  // Shifts 0, 8 and 16 pick blue, green and red. A pixel counts only if all three are near enough:
  // for shadow with near = 24, each must lie from 104 to 152.
  auto channel = [](uint32_t c, int shift) { return int(c >> shift & 0xFF); };
  int n = 0;
  for (int y = a.y; y < a.y + a.h; ++y)
    for (int x = a.x; x < a.x + a.w; ++x) {
      uint32_t p = px[size_t(y) * 320 + x];
      bool close = true;
      for (int shift : {0, 8, 16}) close = close && std::abs(channel(p, shift) - channel(rgb, shift)) <= near;
      n += close;
    }
  return n;
}

TEST_F(ControlsSdlTest, PushButtonsInEachState) {
  bench b(in);
  b.make("BUTTON", "Quit", BS_PUSHBUTTON, 10, 10, 60, 30);
  b.make("BUTTON", "Play", BS_DEFPUSHBUTTON, 80, 10, 60, 30);
  HWND pressed = b.make("BUTTON", "Help", BS_PUSHBUTTON, 150, 10, 60, 30);
  HWND focused = b.make("BUTTON", "Focus", BS_PUSHBUTTON | WS_TABSTOP, 220, 10, 60, 30);
  b.make("BUTTON", "Off", BS_PUSHBUTTON | WS_DISABLED, 10, 50, 60, 30);
  SetFocus(focused);
  b.pump();
  // A button at (10, 10) of 60 x 30 ends at (69, 39). Raised means light at the top left, and
  // shadow inside dark at the bottom right.
  expect_pixels(b.parent,
                {{10, 10, light}, {69, 39, dark}, {68, 38, shadow}, {68, 11, shadow}, {67, 12, face}, {14, 14, face}},
                "raised");
  // The default button has a dark frame around it, which pushes the raised edge in by one pixel,
  // to (81, 11).
  expect_pixels(b.parent, {{80, 10, dark}, {139, 39, dark}, {81, 11, light}, {138, 38, dark}}, "default");
  expect_pixels(b.parent, {{220, 10, dark}, {224, 14, dark}, {225, 14, face}, {226, 14, dark}}, "focused");
  std::vector<uint32_t> px = pixels(b.parent);
  // The inside of the disabled button without its two pixels of edge on every side, so light and
  // shadow found here come from the text alone.
  host::rect text{12, 52, 56, 26};
  EXPECT_GT(count_of(px, text, shadow, 24), 5) << "greyed text";
  EXPECT_GT(count_of(px, text, light, 24), 5) << "its light copy";
  EXPECT_EQ(count_of(px, text, dark, 64), 0);
  host::display_id d = window_display(b.parent);
  // The point is inside the third button, which must hold the capture until the release. While it
  // is down, (151, 11) turns from light to shadow.
  in.mouse(d, host::event_type::mouse_down, 180, 25);
  b.pump();
  ASSERT_EQ(GetCapture(), pressed);
  expect_pixels(b.parent, {{150, 10, dark}, {151, 11, shadow}, {209, 39, dark}, {152, 12, face}},
                "pressed, and focused by the press");
  EXPECT_GT(count_of(pixels(b.parent), host::rect{12, 12, 56, 26}, dark), 5) << "a button's text in ink";
  in.mouse(d, host::event_type::mouse_up, 180, 25);
  b.pump();
  expect_pixels(b.parent, {{150, 10, dark}, {151, 11, light}}, "released: the clicked button has the focus");
}

TEST_F(ControlsSdlTest, CheckBoxesRadioButtonsAndGroupBoxes) {
  bench b(in);
  // The square of 13 is centred in the height of 20, so it starts 3 pixels down and covers (10,
  // 13) to (22, 25).
  HWND on = b.make("BUTTON", "Sounds off", BS_AUTOCHECKBOX, 10, 10, 140, 20);
  b.make("BUTTON", "Bordered", BS_AUTOCHECKBOX | WS_BORDER, 10, 40, 140, 20);
  HWND radio = b.make("BUTTON", "2 players", BS_AUTORADIOBUTTON, 170, 10, 140, 20);
  b.make("BUTTON", "1 player", BS_AUTORADIOBUTTON, 170, 40, 140, 20);
  b.make("BUTTON", "", BS_GROUPBOX, 20, 120, 140, 60);
  bench::send(on, BM_SETCHECK, BST_CHECKED);
  bench::send(radio, BM_SETCHECK, BST_CHECKED);
  // The square at (10, 13), 13 pixels: sunken, white inside, the tick in ink.
  expect_pixels(b.parent, {{10, 13, shadow}, {11, 14, dark}, {22, 25, light}, {21, 24, face}}, "check box");
  std::vector<uint32_t> px = pixels(b.parent);
  // Two pixels of edge on each side leave 9 x 9 of the square's 13. The second box is 30 lower,
  // hence 45 for 15 below.
  EXPECT_GT(count_of(px, host::rect{12, 15, 9, 9}, dark), 8) << "the tick";
  EXPECT_EQ(count_of(px, host::rect{12, 45, 9, 9}, dark), 0) << "unchecked: no tick";
  EXPECT_EQ(count_of(px, host::rect{10, 40, 140, 1}, dark), 140) << "the border";
  // The circles at (170, 13) and (170, 43): ink dot when checked, white inside otherwise.
  expect_pixels(b.parent, {{176, 19, dark}, {170, 19, dark}, {176, 49, light}, {170, 49, dark}, {173, 16, light}},
                "radio buttons");
  // The group box is a frame only: the window shows through it.
  expect_pixels(b.parent, {{20, 120, shadow}, {21, 121, light}, {158, 178, shadow}, {159, 179, light}, {80, 150, dark}},
                "group box");
}

TEST_F(ControlsSdlTest, DropDownListsClosedFocusedDisabledAndOpen) {
  bench b(in);
  HWND list = filled_list(b, 1);   // at (50, 60), 220 wide
  // The height of 140 includes the list that drops down. Closed, the control is only 20 high, so
  // it ends at y = 39, clear of the other at 60.
  HWND off = b.make("COMBOBOX", "", list_style | WS_DISABLED, 50, 20, 220, 140);
  bench::send(off, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("greyed"));
  // Without a chosen line the field would be empty, and finding no ink in it would prove nothing
  // about greyed text.
  bench::send(off, CB_SETCURSEL, 0);
  // Sunken edge, white field, the arrow button at the right with its arrow.
  expect_pixels(b.parent,
                {{50, 60, shadow}, {51, 61, dark}, {269, 79, light}, {53, 70, light}, {252, 62, light},
                 {256, 68, dark}, {262, 68, dark}, {259, 71, dark}, {255, 68, face}, {258, 71, face}},
                "closed");
  expect_pixels(b.parent, {{53, 30, face}}, "disabled field");
  std::vector<uint32_t> px = pixels(b.parent);
  // Dark within 64 takes in the smoothed edges of ink but not shadow, whose channels are 128.
  EXPECT_EQ(count_of(px, host::rect{53, 22, 190, 16}, dark, 64), 0) << "greyed text";
  EXPECT_GT(count_of(px, host::rect{53, 62, 190, 16}, dark), 10) << "the choice in ink";

  SetFocus(list);
  b.pump();
  expect_pixels(b.parent, {{53, 63, light}, {54, 63, navy}, {54, 66, navy}}, "focused: marked and dotted");
  b.key(vk_f4);
  b.key(vk_down);   // the open list marks line 2
  expect_pixels(b.parent,
                {{50, 80, dark}, {269, 80, dark}, {52, line_y(0), light}, {52, line_y(2), navy}, {53, 70, light}},
                "open");
  // The rectangle reaches 7 pixels above and below line_y(2). Text on the navy mark is light, so
  // light pixels there are letters.
  EXPECT_GT(count_of(pixels(b.parent), host::rect{53, line_y(2) - 7, 150, 14}, light), 10) << "marked line's text";
}

TEST_F(ControlsSdlTest, ListBoxWithItsBorderLinesChoiceAndScrollBar) {
  using namespace listbox_scenarios;
  bench b(in);
  HWND list = filled_box(b);
  b.click(60, row_y(2));
  // box_x + box_w - 1 is the column of the right border. Stepping back by the width of the bar
  // gives the bar's first column.
  const int bar_left = box_x + box_w - 1 - scroll_bar_width;
  expect_pixels(b.parent,
                {{box_x, box_y, dark}, {box_x + box_w - 1, box_y + box_h - 1, dark}, {box_x + 1, row_y(0), light},
                 {box_x + 2, row_y(2), navy}, {bar_left, box_y + 1, light}, {bar_left + 2, up_y, face},
                 {bar_x, up_y, dark}, {bar_x, down_y, dark}, {bar_x, thumb_y(0) + 3, face},
                 {bar_x, thumb_y(0) + thumb_h + 3, 0xE0E0E0}},
                "border, lines, choice and bar");
  std::vector<uint32_t> px = pixels(b.parent);
  EXPECT_GT(count_of(px, host::rect{box_x + 3, row_y(0) - 6, 60, 12}, dark, 64), 5) << "a line's text in ink";
  EXPECT_GT(count_of(px, host::rect{box_x + 3, row_y(2) - 6, 60, 12}, light, 64), 5) << "the chosen one's in white";
  // Negative notches scroll towards the end. The thumb leaves its first place, where the bar's
  // background 0xE0E0E0 must then show.
  b.wheel(100, 100, -5);
  expect_pixels(b.parent, {{bar_x, thumb_y(last_top) + 3, face}, {bar_x, thumb_y(0) + 3, 0xE0E0E0}},
                "scrolled to the end, the thumb at the bottom");
  (void)list;
}

// ------------------------------------------------------------ the shell

intptr_t open_nfo(const std::string& folder) {
  // ShellExecute returns a number dressed as a handle: above 32 means started, 32 or less is an
  // error code.
  return reinterpret_cast<intptr_t>(ShellExecute(nullptr, "open", "notepad.exe", "korva.nfo", folder.c_str(), SW_SHOW));
}

TEST(ShellSdlTest, TheFirstInstalledViewerOpensTheFileAndNoneAnswersAFailure) {
  temp_folder dir;
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // a viewer starts.
  std::ofstream(dir / "korva.nfo") << "notes";
  set_text_viewers({"/nonexistent/viewer"});
  EXPECT_LE(open_nfo(dir.path()), 32) << "no viewer installed";
  // The first entry does not exist, and the second is a plain file without the right to execute.
  // Both must be passed over to reach the viewer that can run.
  set_text_viewers({"/nonexistent/viewer", dir / "korva.nfo", FAKE_VIEWER});
  EXPECT_GT(open_nfo(dir.path()), 32);
  // The fake viewer adds ".seen" to its first argument, so the file turns up here only if it was
  // led to this folder's korva.nfo.
  std::string seen = dir / "korva.nfo.seen";
  // The viewer is a process of its own and may still be at work when ShellExecute returns, so its
  // file is polled for, up to 20 seconds.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(seen) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(std::filesystem::exists(seen)) << "the viewer was given the file";
}
