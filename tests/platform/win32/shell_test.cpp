// The shell's open of a text file, and the process start behind it.
#include "fixtures/temp_folder.h"
#include "platform/host/headless.h"
#include "platform/host/programs.h"
#include "platform/win32/folder.h"
#include "platform/win32/shell.h"
#include "platform/win32/spawn.h"
#include "platform/win32/user.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>

namespace {

using namespace win32;

// Opens a text file through ShellExecute and checks what reaches the host, then starts real child
// processes through start_process. The fixture makes a temporary folder holding korva.nfo the
// current one, so the relative names resolve there. On the headless host ShellExecute only leaves
// a record, which the tests read back, while start_process runs a program whose traces must be
// polled for in real time. The handle ShellExecute returns is really a number: above 32 means
// success, anything lower is an error code.
intptr_t open_text(const char* verb, const char* program, const char* file, const char* folder = "") {
  return reinterpret_cast<intptr_t>(ShellExecute(nullptr, verb, program, file, folder, SW_SHOW));
}

class ShellTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    ASSERT_FALSE(dir_.path().empty());
    // The current folder belongs to the whole process, so the old one is kept here and TearDown
    // returns to it before dir_ is destroyed.
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    std::ofstream("korva.nfo") << "notes\r\n";
  }
  void TearDown() override { std::filesystem::current_path(old_); }
  temp_folder dir_;
  std::filesystem::path old_;
};

TEST_F(ShellTest, HeadlessTheViewerRequestIsRecordedWithTheFilesAbsolutePath) {
  EXPECT_GT(open_text("open", "notepad.exe", "korva.nfo"), 32);
  EXPECT_GT(open_text(nullptr, "NOTEPAD.EXE", "\"korva.nfo\""), 32) << "no verb is open; quotes are the shell's";
  std::vector<host::program_start> starts = host::headless::program_starts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].program, "notepad.exe");
  ASSERT_EQ(starts[0].args.size(), 1u);
  EXPECT_EQ(starts[0].args[0], std::filesystem::canonical(dir_.path() + "/korva.nfo").string());
  EXPECT_EQ(starts[0].show, SW_SHOW);
  EXPECT_EQ(starts[1].args, starts[0].args);
}

TEST_F(ShellTest, OtherFormsAndMissingFilesStartNothing) {
  EXPECT_EQ(open_text("open", "notepad.exe", "missing.nfo"), SE_ERR_FNF);
  EXPECT_EQ(open_text("open", "notepad.exe", ""), SE_ERR_FNF);
  EXPECT_EQ(open_text("open", "notepad.exe", "."), SE_ERR_FNF) << "a folder is no text file";
  EXPECT_EQ(open_text("print", "notepad.exe", "korva.nfo"), SE_ERR_NOASSOC);
  EXPECT_EQ(open_text("open", "/bin/sh", "korva.nfo"), SE_ERR_NOASSOC);
  EXPECT_EQ(open_text("open", "korva.nfo", nullptr), SE_ERR_NOASSOC);
  EXPECT_TRUE(host::headless::program_starts().empty());
}

// Real time: the child runs on its own.
bool appears(const std::string& path) {
  // The 20 seconds only bound a failure; a file that does come is noticed within about 5 ms.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(path))
    if (std::chrono::steady_clock::now() > end) return false;
    else std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return true;
}

std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST_F(ShellTest, AProcessStartsByItsAbsolutePathWithItsArgumentsAsTheyStandAndIsReaped) {
  // A shell would split this name at the blanks, end the command at the semicolon and expand the
  // rest. It must arrive as one argument, unchanged.
  std::string file = dir_.path() + "/a file; $(rm -rf x) *.nfo";
  std::ofstream(file) << "x";
  std::filesystem::create_directory(dir_.path() + "/elsewhere");
  std::string error;
  ASSERT_TRUE(start_process(FAKE_VIEWER, {file}, dir_.path() + "/elsewhere", &error)) << error;
  ASSERT_TRUE(appears(file + ".seen"));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));   // the viewer closes its file
  // The viewer's file holds its argument on the first line and its working folder on the second.
  EXPECT_EQ(lines(file + ".seen"), (std::vector<std::string>{file, dir_.path() + "/elsewhere"}));
  // The reaper takes the ended child: none is left for anyone else to wait for.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  pid_t left = 0;
  // With WNOHANG, 0 means a child is still running, a process id means this call itself had to
  // collect an ended one, and -1 with ECHILD means there are no children left. Only the last
  // passes.
  while ((left = waitpid(-1, nullptr, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(left, -1) << "a child was left unreaped";
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(ShellTest, OnlyAnExecutableFileGivenByAnAbsolutePathIsStarted) {
  std::string error;
  EXPECT_FALSE(start_process("fake_viewer", {"korva.nfo"}, "", &error));
  EXPECT_EQ(error, "not an absolute path: fake_viewer");
  // The fixture wrote korva.nfo as an ordinary file, so it has no execute permission.
  EXPECT_FALSE(start_process(dir_.path() + "/korva.nfo", {}, "", &error)) << "not executable";
  EXPECT_FALSE(start_process(dir_.path(), {}, "", &error)) << "a folder";
  EXPECT_FALSE(start_process("/nonexistent/viewer", {}, "", &error));
}

}  // namespace
