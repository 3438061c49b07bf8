/*
 * Registers cleanup functions by stage and checks the order in which they run, on request and at
 * the end of the process. In the first test they write to the string ran; the exits happen in a
 * child process, where stderr and the exit code are what the parent can match.
 */
#include "platform/win32/process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace win32;

std::string ran;
void timers() { ran += "timers "; }
void sound() { ran += "sound "; }
void screen() { ran += "screen "; }
void network() { ran += "network "; }
// Adds work to a stage that has already run. It comes next, before the later stages screen and
// network.
void late_timers() {
  ran += "late ";
  add_cleanup(cleanup_stage::timers, timers);   // registered while running: runs too
}

// Text in memory would die with the child of a death test, so the cleanups there write to stderr.
void say(const char* what) {
  std::fputs(what, stderr);
  std::fflush(stderr);
}
void say_timers() { say("timers "); }
void say_sound() { say("sound "); }
void say_screen() { say("screen "); }

TEST(ProcessTest, CleanupsRunOnceInStageOrder) {
  ran.clear();
  // The stage decides, not the order of registration: timers, sound, screen, network. Within one
  // stage the order of registration holds, so sound runs before late_timers.
  add_cleanup(cleanup_stage::screen, screen);
  add_cleanup(cleanup_stage::network, network);
  add_cleanup(cleanup_stage::sound, sound);
  add_cleanup(cleanup_stage::sound, late_timers);
  add_cleanup(cleanup_stage::timers, timers);
  add_cleanup(cleanup_stage::timers, timers);   // once only
  run_cleanups();
  EXPECT_EQ(ran, "timers sound late timers screen network ");
  // The first run has used up the registrations, so a second adds nothing.
  run_cleanups();
  EXPECT_EQ(ran, "timers sound late timers screen network ");

  add_cleanup(cleanup_stage::sound, sound);
  remove_cleanup(sound);
  run_cleanups();
  EXPECT_EQ(ran, "timers sound late timers screen network ");
}

TEST(ProcessDeathTest, NormalExitRunsTheCleanups) {
  EXPECT_EXIT(
      {
        add_cleanup(cleanup_stage::screen, say_screen);
        add_cleanup(cleanup_stage::timers, say_timers);
        add_cleanup(cleanup_stage::sound, say_sound);
        exit_program(4);
      },
      testing::ExitedWithCode(4), "^timers sound screen $");
}

// Ends the program while it is already ending. The code 9 is dropped in favour of the first call's
// 4, and the cleanups still waiting run on.
void exit_again() {
  say("screen ");
  exit_program(9);
}

TEST(ProcessDeathTest, ExitFromACleanupEndsWithTheFirstCode) {
  EXPECT_EXIT(
      {
        add_cleanup(cleanup_stage::screen, exit_again);
        add_cleanup(cleanup_stage::network, say_timers);
        exit_program(4);
      },
      testing::ExitedWithCode(4), "^screen timers $");
}

TEST(ProcessDeathTest, AbnormalEndRunsNothing) {
  EXPECT_EXIT(
      {
        add_cleanup(cleanup_stage::timers, say_timers);
        abort_program();
      },
      testing::ExitedWithCode(255), testing::Not(testing::HasSubstr("timers")));
}

TEST(ProcessTest, NoDebugger) { EXPECT_FALSE(IsDebuggerPresent()); }

}  // namespace
