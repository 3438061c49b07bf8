// The game as ./run.sh starts it: korva_w from the build's folder on the
// sample data, in real SDL windows on an X server, driven by a short input
// script; screenshots of the display show the launcher and the level.
#include "tests/e2e/kit/program_run.h"
#include "tests/e2e/on_x/on_screen.h"
#include "tests/platform/host_sdl/x_display.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using on_screen::placed;
using on_screen::shown;

const std::string launcher = "\"Korvessa demonstration\"";

TEST(KorvaWOnX, TheLauncherAndALevelShowInRealWindows) {
  KORVA_NEED_X_DISPLAY();
  e2e::run_request r;
  r.program = e2e::copy_of_bin() / "korva_w";
  r.env = {{"KORVA_HOST", "sdl"}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"},
           {"XDG_CONFIG_HOME", (r.program.parent_path().parent_path() / "config").string()}};
  r.real_seconds = 180;
  // Each shot is followed by a pause in which the test takes its screenshot.
  r.script = "timeout 60s\n"
             "window " + launcher + "\nwait 1500ms\nshot " + launcher + " launcher\nwait 5s\n"
             "click " + launcher + " 250 245\n"
             "window \"Korvessa\"\nwait 4s\nshot \"Korvessa\" level\nwait 5s\n"
             // Real time runs ahead of the game's clock on a busy machine: the
             // pause and quit keys are given again until the level has ended
             // (on the launcher they do nothing).
             "key ESCAPE\nwait 1s\nkey Q\nwait 3s\nkey ESCAPE\nwait 1s\nkey Q\nwait 3s\nkey ESCAPE\nwait 1s\nkey Q\n"
             "window " + launcher + "\nwait 1s\nclick " + launcher + " 70 245\n";
  e2e::running_program program = e2e::start_program(r);

  ASSERT_TRUE(e2e::wait_for_file(program.capture / "launcher.ppm", 120)) << e2e::finish(program).summary();
  const e2e::image window = e2e::read_ppm(program.capture / "launcher.ppm");
  ASSERT_EQ(window.width, 320);
  e2e::image on_screen;
  const placed at = shown(window, on_screen);
  ASSERT_GE(at.x, 0) << "the launcher's window is on the display";
  EXPECT_GT(at.matching, 0.95) << "its picture, stars and controls as the program drew them";
  EXPECT_EQ(on_screen.at(at.x + 250, at.y + 240), 0xC0C0C0u) << "the Play button";
  EXPECT_EQ(on_screen.at(at.x + 60, at.y + 70), 0xFFFFFFu) << "the level list's field";

  ASSERT_TRUE(e2e::wait_for_file(program.capture / "level.ppm", 120)) << e2e::finish(program).summary();
  const e2e::image level = e2e::read_ppm(program.capture / "level.ppm");
  e2e::image full;
  const placed level_at = shown(level, full);
  const size_t lit = size_t(std::count_if(full.rgb.begin(), full.rgb.end(), [](uint32_t p) { return (p & 0xF0F0F0) != 0; }));
  EXPECT_GT(lit, full.rgb.size() * 9 / 10) << "the level's colours fill the screen, not black";
  // The window's own pixels (the frame fitted to the whole screen) are on the display.
  EXPECT_EQ(level.width, full.width);
  EXPECT_EQ(level.height, full.height);
  EXPECT_GT(level_at.matching, 0.8) << "the level as the program drew it";

  e2e::run_result done = e2e::finish(program);
  EXPECT_EQ(done.exit_code, 0) << done.summary();
}

}  // namespace
