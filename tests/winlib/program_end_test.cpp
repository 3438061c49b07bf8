// How a whole program ends when the player closes the game window: started
// as the programs start, with the screen, a running fade timer and the sound
// open, the close button ends it with code 0 through the normal end's
// clean-ups, and nothing is used after it is gone (the sanitizer build
// reports any such use on the child's error output).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/host/headless.h"
#include "platform/win32/user.h"
#include "tests/winlib/working_folder.h"
#include "winlib/app_frame.h"
#include "winlib/clock.h"
#include "winlib/draw_state.h"
#include "winlib/fade.h"
#include "winlib/graph_state.h"
#include "winlib/music.h"
#include "winlib/screen.h"

namespace {

namespace fs = std::filesystem;

// The folder the program works in; the program file's own folder would be
// shared by every test that runs at the same time.
fs::path program_folder;
int screen_flags = 0;

void press_close_button() {
  host::event e;
  e.type = host::event_type::close;
  e.display = win32::window_display(graph_state.window);
  host::headless::script(host::now_us() + 50'000, e);
}

// A frame loop as the game runs it, until the window's end ends the program.
int game_main() {
  fs::current_path(program_folder);
  const bool full = screen_flags & graph_fullscreen;
  if (!initgraph(full ? 800 : 320, full ? 600 : 280, screen_flags, 8)) return 2;
  sound_start();
  winlib::palstream_black(0, 100 << 16, 0x10000, 0, 256);   // still running at the end
  press_close_button();
  for (int frame = 0; frame < 1000; ++frame) {
    rectangle(frame % 64, 0, 16, 16, frame & 0xFF);
    dodraws();
    winlib::clock_wait(winlib::clock_tick, 0);
    winlib::pump_messages();
  }
  return 3;   // the close never came
}

class ProgramEndDeathTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    ASSERT_TRUE(folder.ok());
    program_folder = fs::current_path();
    screen_flags = GetParam();
  }
  working_folder folder;
};

TEST_P(ProgramEndDeathTest, ClosingTheGameWindowEndsWithZero) {
  const char* argv[] = {"korva_w", nullptr};
  EXPECT_EXIT(std::exit(winlib::run_win_main(1, argv, game_main)), testing::ExitedWithCode(0),
              testing::AllOf(testing::Not(testing::HasSubstr("Sanitizer")),
                             testing::Not(testing::HasSubstr("runtime error"))));
  if (!(screen_flags & graph_fullscreen)) {
    // The screen was closed by the normal end: the window kept its place.
    EXPECT_EQ(working_folder::bytes("app_wnd0.ini").size(), 10u);
  }
}

// A program that ends with the screen still open and without the normal
// end's clean-ups (the run time's exit alone) closes it at exit all the same.
TEST_P(ProgramEndDeathTest, AScreenLeftOpenClosesAtAPlainExit) {
  EXPECT_EXIT(
      {
        const bool full = screen_flags & graph_fullscreen;
        initgraph(full ? 800 : 320, full ? 600 : 280, screen_flags, 8);
        press_close_button();
        winlib::clock_wait(winlib::clock_tick, 0);   // messages are waiting at the end
        std::exit(0);
      },
      testing::ExitedWithCode(0),
      testing::AllOf(testing::Not(testing::HasSubstr("Sanitizer")),
                     testing::Not(testing::HasSubstr("runtime error"))));
  if (!(screen_flags & graph_fullscreen)) {
    EXPECT_EQ(working_folder::bytes("app_wnd0.ini").size(), 10u);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ProgramEndDeathTest, testing::Values(0xE3, 0x102, 0x001),
                         [](const testing::TestParamInfo<int>& p) {
                           return p.param == 0xE3 ? std::string("Game")
                                  : p.param == 0x102 ? std::string("Launcher")
                                                     : std::string("FlipChain");
                         });

}  // namespace
