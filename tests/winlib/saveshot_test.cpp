/*
 * Saves small drawn screens as PCX files and checks them twice: byte by byte against the layout of
 * the format, and through the external commands identify and convert as independent readers. The
 * fixture starts the headless host and a working folder, so plain file names land where bytes()
 * finds them. A test opens a screen, draws, saves and reads back, and TearDown closes the screen.
 * Numbered shots are asked for through the window procedure, with cmd_save_shot in a
 * WM_SYSCOMMAND.
 */
#include "winlib/saveshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/headless.h"
#include "platform/win32/user.h"
#include "winlib/app_frame.h"
#include "winlib/draw_state.h"
#include "winlib/graph_state.h"
#include "winlib/palette.h"
#include "winlib/screen.h"
#include "tests/winlib/working_folder.h"

namespace {

namespace fs = std::filesystem;

class SaveShot : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    ASSERT_TRUE(folder.ok());
    dirty_mode = dirty_merge;
  }
  void TearDown() override {
    closegraph();
    // The title is shared by the whole program and goes into the shot names, so a changed one must
    // not reach the next test.
    winlib::set_app_title("test");
  }
  static std::vector<uint8_t> bytes(const std::string& name) { return working_folder::bytes(name); }
  // The RLE data of a one-row, 8-bit shot of the given pixels.
  static std::vector<uint8_t> coded_row(const std::vector<uint8_t>& row) {
    rd* target = create_rd(int(row.size()), 1, 1);
    // Selecting the target replaces the current drawing state, so that is kept first and put back
    // before the target is freed.
    savegpxstate();
    select_rd(target);
    lock_vscreen();
    std::copy(row.begin(), row.end(), vscreen_ptr());
    unlock_vscreen();
    EXPECT_EQ(save_pcx("row.pcx", 1), 1);
    restgpxstate();
    free_rd(target);
    auto b = bytes("row.pcx");
    // Drops the 128-byte header and the 769 bytes at the end, one marker and 256 colours of 3
    // bytes.
    return {b.begin() + 128, b.end() - 769};
  }
  // Runs a command and gives what it printed.
  static std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
  }

  working_folder folder;
};

TEST_F(SaveShot, RunsAreCodedAsTheFormatWants) {
  ASSERT_EQ(initgraph(800, 600, 0xE3, 8), 1);
  // A run is 0xC0 plus its length, at most 63, then the value: 130 fives split into 63 + 63 + 4. A
  // single byte stands for itself only below 0xC0, so 200 (0xC8) needs a run of one.
  struct run_case {
    std::vector<uint8_t> row, coded;
  } cases[] = {
      {{1, 1, 1, 200}, {0xC3, 0x01, 0xC1, 0xC8}},
      {std::vector<uint8_t>(130, 5), {0xFF, 0x05, 0xFF, 0x05, 0xC4, 0x05}},
      {{0xC0, 0xC0, 0xC0, 0xC0}, {0xC4, 0xC0}},
      {{0xC0, 1, 2, 3}, {0xC1, 0xC0, 0x01, 0x02, 0x03}},
  };
  for (const auto& c : cases) EXPECT_EQ(coded_row(c.row), c.coded);
}

TEST_F(SaveShot, AnEightBitShotHasItsHeaderAndPaletteAndReadsBack) {
  ASSERT_EQ(initgraph(800, 600, 0xE3, 8), 1);
  uint8_t colours[768] = {};
  colours[3 * 7] = 255;                          // entry 7 red
  colours[3 * 9 + 2] = 255;                      // entry 9 blue
  winlib::setpal(colours);
  rectangle(0, 0, 800, 600, 7);
  rectangle(100, 50, 20, 10, 9);
  ASSERT_EQ(save_pcx_default("shot.pcx"), 1);
  const auto b = bytes("shot.pcx");
  ASSERT_GT(b.size(), 128u + 769u);
  EXPECT_EQ(b[0], 0x0A);
  EXPECT_EQ(b[1], 5);
  EXPECT_EQ(b[2], 1);
  EXPECT_EQ(b[3], 8);
  // The header holds the last column and row, little endian, hence 799 and 599.
  EXPECT_EQ(b[8] | b[9] << 8, 799);
  EXPECT_EQ(b[10] | b[11] << 8, 599);
  EXPECT_EQ(b[12] | b[13] << 8, 800);
  EXPECT_EQ(b[14] | b[15] << 8, 600);
  EXPECT_EQ(b[65], 1);
  EXPECT_EQ(b[66] | b[67] << 8, 800);
  EXPECT_EQ(b[b.size() - 769], 0x0C);
  EXPECT_EQ(b[b.size() - 768 + 3 * 7], 255);
  // An independent reader sees the same picture.
  EXPECT_EQ(run("identify -format '%w %h' shot.pcx"), "800 600");
  const std::string pixel = run("convert shot.pcx -format '%[pixel:p{105,55}] %[pixel:p{0,0}]' info:");
  EXPECT_EQ(pixel, "srgb(0,0,255) srgb(255,0,0)");
}

TEST_F(SaveShot, TrueColourShotsHaveThreePlanes) {
  ASSERT_EQ(initgraph(64, 32, 0x102, 0), 1);
  rectangle(0, 0, 64, 32, 0x00FF00);
  ASSERT_EQ(save_pcx_default("rgb.pcx"), 1);
  const auto b = bytes("rgb.pcx");
  EXPECT_EQ(b[65], 3);
  // Each row: 64 red 0, 64 green 255, 64 blue 0 as runs of 63 and 1.
  const std::vector<uint8_t> row = {0xFF, 0, 0, 0xFF, 0xFF, 0xC1, 0xFF, 0xFF, 0, 0};
  // The odd 64th green pixel still needs a run of one, since 0xFF alone would read as a count,
  // while the odd zeros stand bare.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 128, b.begin() + 128 + long(row.size())), row);
  EXPECT_EQ(run("convert rgb.pcx -format '%[pixel:p{10,10}]' info:"), "srgb(0,255,0)");
}

TEST_F(SaveShot, SaveShotNumbersItsFilesAndNeverMakesAPath) {
  winlib::set_app_title("ab");
  ASSERT_EQ(initgraph(64, 32, 0x102, 0), 1);
  graph_wndproc(graph_state.window, win32::WM_SYSCOMMAND, cmd_save_shot, 0);
  graph_wndproc(graph_state.window, win32::WM_SYSCOMMAND, cmd_save_shot, 0);
  EXPECT_TRUE(fs::exists("ab__0000.pcx"));
  EXPECT_TRUE(fs::exists("ab__0001.pcx"));
  // The slash becomes an underscore, which keeps the file in the current folder, and the new name
  // counts from 0000 again.
  set_title("../x");
  graph_wndproc(graph_state.window, win32::WM_SYSCOMMAND, cmd_save_shot, 0);
  EXPECT_TRUE(fs::exists(".._x0000.pcx"));
}

TEST_F(SaveShot, AFailedWriteIsAFailure) {
  ASSERT_EQ(initgraph(64, 32, 0xE3, 8), 1);
  // /dev/full can be opened but has no room for data, while the next path cannot be opened at all.
  EXPECT_EQ(save_pcx("/dev/full", 1), 0);
  EXPECT_EQ(save_pcx("no/such/folder/x.pcx", 1), 0);
  // A depth the draw target does not have would read past its rows.
  for (int bpp : {0, 2, 4, 5}) EXPECT_EQ(save_pcx("deep.pcx", bpp), 0) << bpp;
  EXPECT_FALSE(fs::exists("deep.pcx"));
  closegraph();
  EXPECT_EQ(save_pcx("closed.pcx", 1), 0);
}

}  // namespace
