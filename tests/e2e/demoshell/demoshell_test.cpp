// The demo launcher as a person meets it: the real program, copied into a
// folder of its own with a generated font and a stand-in for the game that
// writes down how it was started, run on the headless host from a script.
#include "tests/e2e/demoshell/demoshell_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace demoshell_test;
namespace fs = std::filesystem;

// ---------------------------------------------------------------- the notice at every depth

struct depth_case {
  const char* name;
  int depth;
  // Tolerances are in red, green, blue order. Cutting a channel to five bits loses at most 7 of
  // 255 and to six bits at most 3, which is why 15-bit colour allows 8 everywhere and 16-bit
  // colour allows only 4 for green.
  int tolerance[3];   // per channel, against the 32-bit frame
};

const depth_case depth_cases[] = {
    {"Palette8", 8, {0, 0, 0}},     {"Rgb555", 15, {8, 8, 8}}, {"Rgb565", 16, {8, 4, 8}},
    {"Rgb24", 24, {0, 0, 0}},       {"Xrgb32", 32, {0, 0, 0}},
};

class DemoshellDepth : public Demoshell, public ::testing::WithParamInterface<depth_case> {};

// Compares two 0xRRGGBB pixels channel by channel: the shift runs 16, 8, 0, so tolerance[0]
// belongs to red. A difference equal to the tolerance still passes, and bits above the low 24 are
// ignored.
bool near(uint32_t a, uint32_t b, const int* tolerance) {
  for (int c = 0; c < 3; ++c) {
    const int x = int(a >> (16 - 8 * c)) & 255, y = int(b >> (16 - 8 * c)) & 255;
    if (std::abs(x - y) > tolerance[c]) return false;
  }
  return true;
}

// Runs the same script twice, once on a 32-bit desktop as the reference and once at the depth
// under test, then compares the two shots pixel by pixel. The reference decides which pixels count
// as text, so the test needs no stored picture.
TEST_P(DemoshellDepth, ShowsTheNoticeInTheDesktopsColours) {
  const depth_case& c = GetParam();
  const e2e::run_result reference = run(shown + "key ESCAPE\n", {{"KORVA_DESKTOP_DEPTH", "32"}});
  const e2e::run_result r = run(shown + "key ESCAPE\n", {{"KORVA_DESKTOP_DEPTH", std::to_string(c.depth)}});
  ASSERT_EQ(r.exit_code, 0) << r.summary();
  const e2e::image want = reference.shot("notice"), got = r.shot("notice");
  // The sizes are asserted before any pixel is read, because a shot that could not be loaded comes
  // back without them and the loops below index the full 512 x 320.
  ASSERT_EQ(got.width, 512);
  ASSERT_EQ(got.height, 320);
  ASSERT_EQ(want.width, 512);
  // Packed as 0xRRGGBB this is 0x191928, the form in which the shots hold their pixels.
  const uint32_t background = 25u << 16 | 25u << 8 | 40u;
  EXPECT_EQ(want.at(0, 0), background);
  // Counted in the reference only. Two blank frames would agree at every pixel, so the minimum
  // after the loop is what proves that a notice was drawn.
  size_t glyph_pixels = 0;
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 512; ++x) {
      const uint32_t w = want.at(x, y), g = got.at(x, y);
      const bool text = w != background;
      glyph_pixels += text;
      // On a palettized desktop the background is palette entry 0, black.
      if (c.depth == 8 && !text) {
        // The expected value differs from the reference here, so this pixel must skip the
        // comparison below. Text pixels at 8 bits still go through it, with a tolerance of 0.
        ASSERT_EQ(g, 0u) << x << "," << y;
        continue;
      }
      // Asserting stops at the first wrong pixel; an expectation could report up to 163840
      // failures for one bad frame.
      ASSERT_TRUE(near(g, w, c.tolerance)) << std::hex << g << " against " << w << " at " << std::dec << x << ","
                                           << y;
    }
  // Seven lines of text, centred below y = 50.
  EXPECT_GT(glyph_pixels, 500u);
  EXPECT_EQ(want.at(5, 40), background);
  EXPECT_FALSE(fs::exists(folder() / "started.txt"));   // Esc starts nothing
}

// The case name becomes the last part of the test name, so it has to be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Depths, DemoshellDepth, ::testing::ValuesIn(depth_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- starting the game

TEST_F(Demoshell, AKeyStartsTheGameBesideTheLauncher) {
  temp_folder elsewhere;
  // The first pass gives no current folder and the second an unrelated one. Both must find the
  // game next to the launcher, so the lookup cannot depend on where the launcher was started.
  for (const fs::path& current : {fs::path(), fs::path(elsewhere.path())}) {
    SCOPED_TRACE(current.string());
    // Without this the second pass could read the record left by the first and succeed although
    // nothing was started.
    fs::remove(folder() / "started.txt");
    const e2e::run_result r = run(shown + "key SPACE\n", {}, current);
    ASSERT_EQ(r.exit_code, 0) << r.summary();
    EXPECT_TRUE(r.boxes.empty()) << r.summary();
    const std::vector<std::string> record = started();
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[0], (folder() / "korva_w").string());   // by its absolute path
    EXPECT_EQ(record[1], "0");                                // no arguments
    EXPECT_FALSE(fs::exists(folder() / "decoy-started.txt"));
  }
}

TEST_F(Demoshell, AMissingGameSaysSo) {
  // The launcher itself still ends with code 0; the box is the only sign of the failure, and it
  // names the file with .exe although the file on disk has no extension.
  fs::remove(folder() / "korva_w");
  const e2e::run_result r = run(shown + "key SPACE\n");
  EXPECT_EQ(r.exit_code, 0) << r.summary();
  ASSERT_EQ(r.boxes.size(), 1u) << r.summary();
  EXPECT_EQ(r.boxes[0].title, title);
  EXPECT_EQ(r.boxes[0].text, "Cannot run executable korva_w.exe");
  EXPECT_FALSE(fs::exists(folder() / "decoy-started.txt"));
}

// A missing font and an unusable one must end alike: code 0, no box and no game.
TEST_F(Demoshell, WithoutItsFontItEndsShowingNothingAndStartingNothing) {
  const struct {
    const char* name;
    fixtures::bytes font;   // empty: no file
  } cases[] = {{"missing", {}}, {"broken", {'S', 'M', 'A', 'N', 3, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case begins without a font, so the first finds no file and the second only the six
    // bytes written below.
    fs::remove(folder() / "font.spr");
    if (!c.font.empty()) {
      ASSERT_TRUE(fixtures::write_file(folder() / "font.spr", c.font));
    }
    // The script names no window, since waiting for a notice that never opens would end the run
    // with an error code instead of 0.
    const e2e::run_result r = run("timeout 5s\n");
    EXPECT_EQ(r.exit_code, 0) << r.summary();
    EXPECT_TRUE(r.boxes.empty()) << r.summary();
    // A window may have existed for a moment, so the test looks for the notice's background colour
    // in the last frame of each display. With no displays the loop has nothing to check.
    for (const e2e::display& d : r.displays)
      for (uint32_t p : d.last.rgb) ASSERT_NE(p, 25u << 16 | 25u << 8 | 40u);
    EXPECT_FALSE(fs::exists(folder() / "started.txt"));
  }
}

TEST_F(Demoshell, ARefusedWindowGivesItsBox) {
  // The fault makes window creation fail, so again the script holds only a timeout. The launcher
  // reports the problem in one box and still ends with code 0.
  const e2e::run_result r = run("timeout 5s\n", {{"KORVA_FAULTS", "user.CreateWindowEx"}});
  EXPECT_EQ(r.exit_code, 0) << r.summary();
  ASSERT_EQ(r.boxes.size(), 1u) << r.summary();
  EXPECT_EQ(r.boxes[0].title, title);
  EXPECT_EQ(r.boxes[0].text, "There was a problem creating main window");
  EXPECT_FALSE(fs::exists(folder() / "started.txt"));
}

TEST_F(Demoshell, AnOldDirectXIsToldAndTheNoticeShowsAnyway) {
  const e2e::run_result r = run(shown + "key ESCAPE\n", {{"KORVA_FAULTS", "kernel.GetVersionEx"}});
  EXPECT_EQ(r.exit_code, 0) << r.summary();
  // At least one box rather than exactly one: only the first is pinned down, and the notice has to
  // appear after it.
  ASSERT_GE(r.boxes.size(), 1u) << r.summary();
  EXPECT_EQ(r.boxes[0].title, title);
  EXPECT_EQ(r.boxes[0].text, "This game requires DirectX 5.0 or greater");
  EXPECT_FALSE(r.shot("notice").empty());
}

// ---------------------------------------------------------------- pausing

TEST_F(Demoshell, AnInactiveWindowSaysItIsPausedUntilItIsActiveAgain) {
  const std::string paused = title + " [paused]";
  // The window title is the evidence. The script addresses the inactive window by its paused
  // title, and the later window step waits for the plain title, so a title that did not change
  // back would end the run with a code other than 0.
  const e2e::run_result r = run(shown + "deactivate \"" + title + "\"\nwait 100ms\nactivate \"" + paused +
                                "\"\nwait 100ms\nwindow \"" + title + "\"\nkey ESCAPE\n");
  EXPECT_EQ(r.exit_code, 0) << r.summary();
  ASSERT_EQ(r.titled(title).size(), 1u) << r.summary();
  EXPECT_FALSE(fs::exists(folder() / "started.txt"));
}

// The paused program must still handle a close request. If it kept running past the timeout, the
// harness would end it with code 124 and the exit code check would fail.
TEST_F(Demoshell, ClosingAnInactiveWindowEndsTheProgram) {
  const std::string paused = title + " [paused]";
  const e2e::run_result r =
      run(shown + "deactivate \"" + title + "\"\nwait 100ms\nclose \"" + paused + "\"\ntimeout 5s\n");
  EXPECT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_FALSE(fs::exists(folder() / "started.txt"));
}

}  // namespace
