// The password viewer as ./run.sh pwlister starts it: a real SDL window on an
// X server with its list box and buttons, seen in a screenshot of the display.
#include "common/stored_records.h"
#include "platform/win32/registry.h"
#include "tests/e2e/kit/game_run.h"
#include "tests/e2e/kit/program_run.h"
#include "tests/e2e/on_x/on_screen.h"
#include "tests/platform/host_sdl/x_display.h"

#include <gtest/gtest.h>

namespace {

const std::string viewer = "\"Drevanor - hesla\"";

// The pixels of an area darker than the list's paper: its text.
int inked(const e2e::image& img, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += (img.at(x, y) & 0xFF) < 0x80;
  return n;
}

// The viewer of a copy of the bin folder started on X, its records beside
// the copy: its shot "viewer" is taken and followed by a pause in which the
// test takes its screenshot, then Ok ends it.
e2e::running_program start_on_x(const std::filesystem::path& bin) {
  e2e::run_request r;
  r.program = bin / "pwlister";
  r.env = {{"KORVA_HOST", "sdl"}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"},
           {"XDG_CONFIG_HOME", (bin.parent_path() / "config").string()}};
  r.real_seconds = 120;
  r.script = "timeout 60s\nwindow " + viewer + "\nwait 1500ms\nshot " + viewer + " viewer\nwait 5s\nclick " + viewer +
             " 230 375\n";
  return e2e::start_program(r);
}

TEST(PwlisterOnX, TheWindowShowsItsListAndButtons) {
  KORVA_NEED_X_DISPLAY();
  e2e::running_program program = start_on_x(e2e::copy_of_bin());

  ASSERT_TRUE(e2e::wait_for_file(program.capture / "viewer.ppm", 100)) << e2e::finish(program).summary();
  const e2e::image window = e2e::read_ppm(program.capture / "viewer.ppm");
  ASSERT_EQ(window.width, 300);
  ASSERT_EQ(window.height, 400);
  EXPECT_EQ(window.at(5, 5), 0xC0C0C0u) << "the window's background";
  EXPECT_EQ(window.at(30, 40), 0x000000u) << "the list's border";
  EXPECT_EQ(window.at(150, 250), 0xFFFFFFu) << "the list's paper";
  EXPECT_EQ(window.at(230, 368), 0xC0C0C0u) << "the Ok button's face";
  EXPECT_GT(inked(window, 32, 41, 200, 16), 20) << "\"<zadne hesla neziskany>\" in its first line";
  EXPECT_GT(inked(window, 202, 362, 56, 26), 5) << "\"Ok\"";

  e2e::image on_screen;
  const on_screen::placed at = on_screen::shown(window, on_screen);
  ASSERT_GE(at.x, 0) << "the viewer's window is on the display";
  EXPECT_GT(at.matching, 0.95) << "as the program drew it";
  // Centred on the screen: the outer window (the client area, a dialog
  // frame of 3 on every side and a caption bar of 19) in the middle.
  EXPECT_EQ(at.x, (on_screen.width - (300 + 2 * 3)) / 2 + 3) << "centred across";
  EXPECT_EQ(at.y, (on_screen.height - (400 + 2 * 3 + 19)) / 2 + 3 + 19) << "centred down";

  e2e::run_result done = e2e::finish(program);
  EXPECT_EQ(done.exit_code, 0) << done.summary();
}

TEST(PwlisterOnX, ThePasswordsEarnedShowBesideTheListsScrollBar) {
  KORVA_NEED_X_DISPLAY();
  const std::filesystem::path bin = e2e::copy_of_bin();
  ASSERT_TRUE(e2e::store_registry_value(bin.parent_path() / "config", common::registry_progress, win32::REG_BINARY,
                                        {2, 4, 0, 0, 1, 10, 5, 0, 1, 3}));
  e2e::running_program program = start_on_x(bin);

  ASSERT_TRUE(e2e::wait_for_file(program.capture / "viewer.ppm", 100)) << e2e::finish(program).summary();
  const e2e::image window = e2e::read_ppm(program.capture / "viewer.ppm");
  ASSERT_EQ(window.width, 300);
  EXPECT_GT(inked(window, 32, 41, 200, 16), 20) << "\"Mod: jeden hrac:\" in its first line";
  EXPECT_GT(inked(window, 32, 121, 200, 16), 20) << "the first password's line";
  // The bar inside the border at the right: its up arrow's face beside the
  // arrow, the thumb at the top and the track below it.
  EXPECT_EQ(window.at(255, 53), 0xC0C0C0u) << "the up arrow";
  EXPECT_EQ(window.at(260, 70), 0xC0C0C0u) << "the thumb";
  EXPECT_EQ(window.at(260, 200), 0xE0E0E0u) << "the track";
  EXPECT_EQ(window.at(230, 200), 0xFFFFFFu) << "the lines' paper beside it";

  EXPECT_TRUE(on_screen::as_drawn(window));

  e2e::run_result done = e2e::finish(program);
  EXPECT_EQ(done.exit_code, 0) << done.summary();
}

}  // namespace
