/*
 * Runs the program frame on the headless host: start-up through win_main, error boxes, the message
 * pump and the two ways a program ends early. Small main functions are handed to win_main and
 * either record what they see in the globals below or provoke a quit. The fixture resets the host
 * and hooks a counter into the keyboard release before each test. The death tests run their blocks
 * in a child process, where hooks write to stderr so that the parent can match the text and the
 * exit code.
 */
#include "winlib/app_frame.h"

#include "platform/host/dialog.h"
#include "platform/host/headless.h"
#include "platform/win32/process.h"
#include "platform/win32/user.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "fixtures/temp_folder.h"

// POSIX leaves this declaration to the program; the spawned copy below gets the same environment
// through it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace winlib;

std::string seen_cmdline;
fs::path seen_folder;
// What recording_main returns, so that a test can check that win_main passes the result on.
int main_result = 0;

// Runs inside win_main, so it sees the command line and the current folder as a program's own main
// would.
int recording_main() {
  seen_cmdline = get_cmdline();
  seen_folder = fs::current_path();
  return main_result;
}

int releases = 0;
void count_release() { ++releases; }

// Flushed at once, so the text is out before the process ends by whatever route.
void say(const char* what) {
  std::fputs(what, stderr);
  std::fflush(stderr);
}
void say_cleanup() { say("cleanup ran"); }
// Differs from the cleanup text, so the fatal error test can tell which of the two hooks ran.
void say_released() { say("keyboard released;"); }

class AppFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    host::headless::dialog_reset();
    releases = 0;
    set_keyboard_release(count_release);
    // Without a game window a box has no owner, until a test sets one.
    set_game_window(nullptr);
  }
  // The hook is taken out again so that no later code calls into this test's counter.
  void TearDown() override { set_keyboard_release(nullptr); }
};

TEST_F(AppFrameTest, CommandLineLosesItsTrailingBlanks) {
  struct cmd_case {
    const char* given;
    // Only spaces at the end go: leading and inner ones stay, and a tab ends the trimming, so "x\t
    // " keeps its tab.
    const char* kept;
  } cases[] = {{"net-game   ", "net-game"}, {"   ", ""}, {"", ""}, {" a  b ", " a  b"}, {"x\t ", "x\t"}};
  for (const cmd_case& c : cases) {
    main_result = 7;
    EXPECT_EQ(win_main(program_instance, nullptr, c.given, win32::SW_SHOWNORMAL, recording_main), 7);
    EXPECT_EQ(seen_cmdline, c.kept) << '[' << c.given << ']';
  }
  // A null command line counts as an empty one; main_result is still 7 from the loop.
  EXPECT_EQ(win_main(program_instance, nullptr, nullptr, 0, recording_main), 7);
  EXPECT_STREQ(get_cmdline(), "");
  EXPECT_EQ(get_instance(), program_instance);
  EXPECT_STREQ(app_title(), "test");
}

TEST_F(AppFrameTest, ProgramFolderBecomesCurrent) {
  fs::path before = fs::current_path();
  fs::path exe = fs::read_symlink("/proc/self/exe");
  // Moves away first; a test started in the program's own folder would otherwise pass without
  // win_main changing anything. The old folder is put back at the end, as it belongs to the whole
  // process.
  fs::current_path(fs::temp_directory_path());
  win_main(program_instance, nullptr, "", 0, recording_main);
  EXPECT_EQ(seen_folder, exe.parent_path());
  fs::current_path(before);
}

// The program file lies deeper than any fixed path buffer: a copy of this
// test program run from there still finds its own folder.
TEST_F(AppFrameTest, ProgramFolderOfALongPath) {
  temp_folder top;
  ASSERT_FALSE(top.path().empty());
  fs::path deep = top.path();
  // Five names of 70 letters with their separators make 355 characters, and "/frame_test" adds 11,
  // so the path passes 300 while each name stays short enough for the file system.
  for (int i = 0; i < 5; ++i) deep /= std::string(70, char('a' + i));
  fs::create_directories(deep);
  const fs::path copy = deep / "frame_test";
  ASSERT_GT(copy.string().size(), 300u);
  std::error_code ec;
  // A symbolic link would not do, since /proc/self/exe would lead back to the original file. Hard
  // links cannot cross file systems, hence the copy when this fails.
  fs::create_hard_link(fs::read_symlink("/proc/self/exe"), copy, ec);
  if (ec) fs::copy_file(fs::read_symlink("/proc/self/exe"), copy, ec);
  ASSERT_FALSE(ec) << ec.message();

  std::string program = copy.string();
  // The child runs just the folder test above; this test would spawn again from within itself. The
  // filter has to follow that test's name.
  std::string filter = "--gtest_filter=AppFrameTest.ProgramFolderBecomesCurrent";
  char* argv[] = {program.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  // Keeps the child's test report out of this one's output; its stderr stays visible.
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), &quiet, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&quiet);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status has a meaning only if the child ended normally and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(AppFrameTest, ArgumentsJoinWithSingleSpaces) {
  const char* argv[] = {"korva_w", "net-game", "extra", nullptr};
  // The program name is left out, so a count of 1 gives an empty string.
  EXPECT_EQ(join_arguments(3, argv), "net-game extra");
  EXPECT_EQ(join_arguments(1, argv), "");
}

TEST_F(AppFrameTest, ErrorBoxFormatsWithItsOneValue) {
  win32::WNDCLASS wc;
  wc.lpfnWndProc = win32::DefWindowProc;
  wc.lpszClassName = "FrameTest";
  win32::RegisterClass(&wc);
  win32::HWND w = win32::CreateWindowEx(0, "FrameTest", "", win32::WS_POPUP, 0, 0, 32, 32, nullptr, nullptr,
                                        nullptr, nullptr);
  set_game_window(w);

  EXPECT_EQ(error_box("Game error", "Not enough memory (%i KB)", 5500), win32::IDOK);
  error_box("Game error", "%s and %i and %n", "x");
  error_box("Game error", "100% plain");
  std::string long_text(300, 'a');
  // The conversion stands behind 300 letters, past the cut at 254 characters, so its value does
  // not appear in the box.
  long_text += "%s";
  error_box("Long", long_text.c_str(), "never shown");

  std::vector<host::headless::message_box_record> boxes = host::headless::message_boxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].title, "Game error");
  EXPECT_EQ(boxes[0].text, "Not enough memory (5500 KB)");
  EXPECT_EQ(boxes[0].owner, win32::window_display(w));
  EXPECT_EQ(boxes[0].style, win32::MB_OK);
  EXPECT_EQ(boxes[1].text, "x and %i and %n");   // only the one conversion its value suits
  EXPECT_EQ(boxes[2].text, "100% plain");
  EXPECT_EQ(boxes[3].text, std::string(254, 'a'));
  // One release for each of the four boxes.
  EXPECT_EQ(releases, 4);

  win32::DestroyWindow(w);
  win32::UnregisterClass("FrameTest", nullptr);
  // The window is gone by now, so the box must come up without an owner.
  error_box("After", "no window");
  EXPECT_EQ(host::headless::message_boxes().back().owner, 0);
}

// The pump should end the program when it meets the quit message. Were it to return, the exit code
// would be 0 and not the 1 that the death test expects.
int posting_main() {
  win32::PostQuitMessage(0);
  pump_messages();
  return 0;
}

TEST_F(AppFrameTest, PumpDispatchesAndReturnsWhenEmpty) {
  win32::WNDCLASS wc;
  // Static because a lambda without captures, as a window procedure must be, cannot reach a local
  // variable; set to 0 separately for repeated runs.
  static int dispatched;
  dispatched = 0;
  wc.lpfnWndProc = [](win32::HWND h, win32::UINT m, win32::WPARAM wp, win32::LPARAM lp) -> win32::LRESULT {
    if (m == win32::WM_USER) ++dispatched;
    return win32::DefWindowProc(h, m, wp, lp);
  };
  wc.lpszClassName = "PumpTest";
  win32::RegisterClass(&wc);
  win32::HWND w = win32::CreateWindowEx(0, "PumpTest", "", win32::WS_POPUP, 0, 0, 32, 32, nullptr, nullptr,
                                        nullptr, nullptr);
  win32::PostMessage(w, win32::WM_USER, 0, 0);
  win32::PostMessage(w, win32::WM_USER, 0, 0);
  pump_messages();
  EXPECT_EQ(dispatched, 2);
  win32::MSG m;
  // Nothing may be left in the queue once the pump has returned.
  EXPECT_FALSE(win32::PeekMessage(&m, nullptr, 0, 0, win32::PM_REMOVE));
  win32::DestroyWindow(w);
  win32::UnregisterClass("PumpTest", nullptr);
}

using AppFrameDeathTest = AppFrameTest;

// The cleanup is registered inside the block, so it exists in the child process alone.
TEST_F(AppFrameDeathTest, QuitDuringAPumpEndsWithCodeOneAndCleansUp) {
  EXPECT_EXIT(
      {
        win32::add_cleanup(win32::cleanup_stage::screen, say_cleanup);
        win_main(program_instance, nullptr, "", 0, posting_main);
      },
      testing::ExitedWithCode(1), "cleanup ran");
}

// The message holds conversions but no values, and the program must still end with 255. The
// keyboard is released on this way out, while the registered cleanup is not run.
TEST_F(AppFrameDeathTest, FatalErrorEndsWith255AndCleansNothing) {
  EXPECT_EXIT(
      {
        win32::add_cleanup(win32::cleanup_stage::timers, say_cleanup);
        set_keyboard_release(say_released);
        fatal_error("initgraph - invalid dimensions %s%n");
      },
      testing::ExitedWithCode(255),
      testing::AllOf(testing::HasSubstr("keyboard released;"), testing::Not(testing::HasSubstr("cleanup ran"))));
}

}  // namespace
