// The demo launcher walked through as a person uses it: which keys start
// the game, what a click does, the notice kept over a pause, where the
// window's place is kept, and a second copy beside the first.
#include "tests/e2e/demoshell/demoshell_fixture.h"
#include "platform/win32/file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace demoshell_test;
namespace fs = std::filesystem;

std::vector<uint8_t> bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string paused = title + " [paused]";

std::vector<uint8_t> position_record(int32_t left, int32_t top, uint8_t magnify, uint8_t speed) {
  std::vector<uint8_t> b(12, 0);
  for (int i = 0; i < 4; ++i) b[i] = uint8_t(uint32_t(left) >> (8 * i)), b[4 + i] = uint8_t(uint32_t(top) >> (8 * i));
  b[8] = magnify, b[9] = speed;
  return b;
}

// The place file of the first copy.
void keep_place(const fs::path& folder, const std::vector<uint8_t>& record) {
  std::ofstream(folder / "demoshell0.ini", std::ios::binary)
      .write(reinterpret_cast<const char*>(record.data()), std::streamsize(record.size()));
}

TEST_F(Demoshell, EveryKeyButEscStartsTheGame) {
  const struct {
    const char* key;
    bool starts;
  } cases[] = {{"ESCAPE", false}, {"SPACE", true}, {"RETURN", true}, {"A", true}, {"F1", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    fs::remove(folder() / "started.txt");
    const e2e::run_result r = run(shown + "key " + c.key + "\n");
    ASSERT_EQ(r.exit_code, 0) << r.summary();
    EXPECT_TRUE(r.boxes.empty()) << r.summary();
    if (!c.starts) {
      EXPECT_FALSE(fs::exists(folder() / "started.txt"));
      continue;
    }
    const std::vector<std::string> record = started();
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[1], "0");
    EXPECT_EQ(fs::path(record[2]), fs::canonical(folder())) << "in the launcher's folder";
  }
}

TEST_F(Demoshell, AClickIsNoKey) {
  const e2e::run_result r = run(shown + "click \"" + title + "\" 256 160\nwait 200ms\nshot \"" + title +
                                "\" after\nkey ESCAPE\n");
  ASSERT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_FALSE(r.shot("after").empty()) << "the notice waits on";
  EXPECT_FALSE(fs::exists(folder() / "started.txt"));
}

TEST_F(Demoshell, TheNoticeStaysOverAPause) {
  for (const char* depth : {"8", "16", "32"}) {
    SCOPED_TRACE(depth);
    const e2e::run_result r =
        run(shown + "deactivate \"" + title + "\"\nwait 100ms\nshot \"" + paused + "\" paused\nactivate \"" + paused +
                "\"\nwait 100ms\nshot \"" + title + "\" back\nkey ESCAPE\n",
            {{"KORVA_DESKTOP_DEPTH", depth}});
    ASSERT_EQ(r.exit_code, 0) << r.summary();
    const e2e::image notice = r.shot("notice");
    ASSERT_FALSE(notice.empty());
    EXPECT_EQ(r.shot("paused").rgb, notice.rgb);
    EXPECT_EQ(r.shot("back").rgb, notice.rgb);
  }
}

TEST_F(Demoshell, TheWindowsPlaceIsKeptBesideTheProgram) {
  temp_folder elsewhere;
  const e2e::run_result first = run(shown + "key ESCAPE\n", {}, elsewhere.path());
  ASSERT_EQ(first.exit_code, 0) << first.summary();
  const fs::path file = folder() / "demoshell0.ini";
  const std::vector<uint8_t> kept = bytes_of(file);
  ASSERT_EQ(kept.size(), 12u);
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
  // Centred at 100% and normal speed, and the same place the next time.
  EXPECT_EQ(kept[8], 1);
  EXPECT_EQ(kept[9], 3);
  const e2e::run_result second = run(shown + "key SPACE\n");
  ASSERT_EQ(second.exit_code, 0) << second.summary();
  EXPECT_EQ(bytes_of(file), kept);
}

// A copy already running holds its file unshared: the next copy takes the
// next number and leaves the first copy's file alone.
TEST_F(Demoshell, ASecondCopyKeepsItsPlaceInTheNextFile) {
  const fs::path held = folder() / "demoshell0.ini";
  const win32::HANDLE first = win32::CreateFile(held.c_str(), win32::GENERIC_READ | win32::GENERIC_WRITE, 0, nullptr,
                                                win32::OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(first, win32::INVALID_HANDLE_VALUE);
  const e2e::run_result r = run(shown + "key ESCAPE\n");
  win32::CloseHandle(first);
  ASSERT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_TRUE(bytes_of(held).empty());
  EXPECT_EQ(bytes_of(folder() / "demoshell1.ini").size(), 12u);
}

TEST_F(Demoshell, ClosingTheNoticeStartsNothing) {
  const e2e::run_result r = run(shown + "close \"" + title + "\"\ntimeout 5s\n");
  EXPECT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_TRUE(r.boxes.empty()) << r.summary();
  EXPECT_FALSE(fs::exists(folder() / "started.txt"));
}

}  // namespace

namespace {

// The window opens at the size its file keeps, and the notice fills it
// scaled, at every desktop depth.
TEST_F(Demoshell, TheKeptMagnifyScalesTheNotice) {
  for (const char* depth : {"8", "15", "24", "32"}) {
    fs::remove(folder() / "demoshell0.ini");
    const e2e::run_result plain = run(shown + "key ESCAPE\n", {{"KORVA_DESKTOP_DEPTH", depth}});
    ASSERT_EQ(plain.exit_code, 0) << plain.summary();
    const e2e::image want = plain.shot("notice");
    const struct {
      uint8_t magnify;
      int width, height;
    } cases[] = {{0, 256, 160}, {1, 512, 320}, {2, 1024, 640}};
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(depth) + " bits, magnify " + std::to_string(c.magnify));
      keep_place(folder(), position_record(40, 30, c.magnify, 3));
      const e2e::run_result r = run(shown + "key ESCAPE\n", {{"KORVA_DESKTOP_DEPTH", depth}});
      ASSERT_EQ(r.exit_code, 0) << r.summary();
      const e2e::image got = r.shot("notice");
      ASSERT_EQ(got.width, c.width);
      ASSERT_EQ(got.height, c.height);
      EXPECT_EQ(bytes_of(folder() / "demoshell0.ini")[8], c.magnify);
      // Halving keeps one pixel of each 2 x 2 block: compare the doubled and
      // plain sizes pixel by pixel.
      if (c.magnify == 0) continue;
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
          ASSERT_EQ(got.at(x, y), want.at(x * 512 / c.width, y * 320 / c.height)) << x << "," << y;
    }
  }
}

}  // namespace

namespace {

// Whatever stands beside the launcher under the game's name, only a program
// that can run counts as started; the rest gets the box.
TEST_F(Demoshell, AGameThatCannotRunSaysSo) {
  const struct {
    const char* name;
    void (*make)(const fs::path&);
  } cases[] = {
      {"not executable", [](const fs::path& p) { std::ofstream(p) << "#!/bin/sh\nexit 0\n"; }},
      {"no program", [](const fs::path& p) {
         std::ofstream(p) << "not a program\n";
         fs::permissions(p, fs::perms::owner_all);
       }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder() / "korva_w");
    c.make(folder() / "korva_w");
    const e2e::run_result r = run(shown + "key SPACE\n");
    EXPECT_EQ(r.exit_code, 0) << r.summary();
    ASSERT_EQ(r.boxes.size(), 1u) << r.summary();
    EXPECT_EQ(r.boxes[0].text, "Cannot run executable korva_w.exe");
    EXPECT_FALSE(fs::exists(folder() / "decoy-started.txt"));
  }
}

// A key while the window is inactive belongs to another program.
TEST_F(Demoshell, KeysWhileInactiveStartNothing) {
  const e2e::run_result r = run(shown + "deactivate \"" + title + "\"\nwait 100ms\nkey SPACE\nwait 100ms\nactivate \"" +
                                paused + "\"\nwait 100ms\nshot \"" + title + "\" back\nkey ESCAPE\n");
  EXPECT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_FALSE(r.shot("back").empty()) << "the notice waits on";
  EXPECT_FALSE(fs::exists(folder() / "started.txt"));
}

}  // namespace

namespace {

int32_t i32_at(const std::vector<uint8_t>& b, size_t at) {
  return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

// A kept place beyond the desktop's right and bottom edges, however far,
// brings the window back to the same place inside them.
TEST_F(Demoshell, AFarPlaceIsBroughtBackOnTheDesktop) {
  const auto kept_after = [&](int32_t left, int32_t top) {
    keep_place(folder(), position_record(left, top, 1, 3));
    const e2e::run_result r = run(shown + "key ESCAPE\n");
    EXPECT_EQ(r.exit_code, 0) << r.summary();
    const std::vector<uint8_t> b = bytes_of(folder() / "demoshell0.ini");
    return b.size() == 12 ? std::pair{i32_at(b, 0), i32_at(b, 4)} : std::pair{-1, -1};
  };
  const std::pair<int32_t, int32_t> inside = kept_after(5000, 5000);
  ASSERT_GT(inside.first, 0);
  ASSERT_GT(inside.second, 0);
  const struct {
    int32_t left, top;
  } cases[] = {{INT32_MAX, INT32_MAX}, {INT32_MAX - 100, 5000}, {5000, INT32_MAX - 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
    EXPECT_EQ(kept_after(c.left, c.top), inside);
  }
}

}  // namespace
