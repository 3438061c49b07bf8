// The demo launcher in a real SDL window on an X server: its notice as the
// program drew it, seen in a screenshot of the display.
#include "tests/e2e/kit/game_run.h"
#include "tests/e2e/kit/program_run.h"
#include "tests/e2e/on_x/on_screen.h"
#include "tests/platform/host_sdl/x_display.h"

#include <gtest/gtest.h>

namespace {

const std::string window = "\"Korvessa demo\"";

// Every desktop depth reaches the display as the program drew it.
class DemoshellOnX : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoshellOnX, TheNoticeShowsInItsWindow) {
  KORVA_NEED_X_DISPLAY();
  const std::filesystem::path bin = e2e::copy_of_bin();
  e2e::run_request r;
  r.program = bin / "demoshell";
  r.env = {{"KORVA_HOST", "sdl"}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"},
           {"KORVA_DESKTOP_DEPTH", GetParam()}};
  r.real_seconds = 120;
  // Esc at the end: the game is not started.
  r.script = "timeout 60s\nwindow " + window + "\nwait 1500ms\nshot " + window + " notice\nwait 5s\nkey ESCAPE\n";
  e2e::running_program program = e2e::start_program(r);

  ASSERT_TRUE(e2e::wait_for_file(program.capture / "notice.ppm", 100)) << e2e::finish(program).summary();
  const e2e::image notice = e2e::read_ppm(program.capture / "notice.ppm");
  ASSERT_EQ(notice.width, 512);
  ASSERT_EQ(notice.height, 320);
  // The background as this depth shows it (entry 0, black, at 8 bits).
  const uint32_t background = notice.at(2, 2);
  if (std::string(GetParam()) == "32") {
    EXPECT_EQ(background, 25u << 16 | 25u << 8 | 40u);
  }
  int text = 0;
  for (int y = 40; y < 320; ++y)
    for (int x = 0; x < 512; ++x) text += notice.at(x, y) != background;
  EXPECT_GT(text, 500) << "the notice's lines";

  EXPECT_TRUE(on_screen::as_drawn(notice));

  e2e::run_result done = e2e::finish(program);
  EXPECT_EQ(done.exit_code, 0) << done.summary();
  EXPECT_TRUE(done.programs.empty()) << done.summary();
}

INSTANTIATE_TEST_SUITE_P(Depths, DemoshellOnX, ::testing::Values("8", "16", "24", "32"),
                         [](const auto& info) { return std::string("Bits") + info.param; });

}  // namespace
