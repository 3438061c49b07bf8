// The Windows game as a player meets it: the real program started on the
// headless host in a fresh copy of the sample data's folder, with its own
// records folder, driven by an input script and read back from its capture.
#include "common/format.h"
#include "fixtures/audio_probe.h"
#include "platform/win32/registry.h"
#include "tests/e2e/kit/game_run.h"
#include "tests/e2e/kit/program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;

using namespace e2e::launcher_steps;

// Into the level, the first player walks right for two seconds, then Escape
// (the caption long gone) and Q end the level.
const std::string a_level =
    "window \"Korvessa\"\nwait 3s\nshot \"Korvessa\" level-start\n"
    "press RIGHT\nwait 2s\nrelease RIGHT\nshot \"Korvessa\" walked\n"
    "wait 1s\nkey ESCAPE\nwait 1s\nkey Q\n";
// Goes after a_level and before quit, so that the shot "again" catches the launcher while it is
// still open; its controls are read back under that name.
const std::string back_again = ready + "shot " + launcher + " again\n";

using e2e::game_run;

// Compares pixel by pixel up to the shorter of the two images. A missing shot is an empty image
// and gives 0, so the "more than 200" checks fail on it.
size_t differing(const e2e::image& a, const e2e::image& b) {
  size_t n = 0;
  for (size_t i = 0; i < std::min(a.rgb.size(), b.rgb.size()); ++i) n += a.rgb[i] != b.rgb[i];
  return n;
}

// Counts the pixels that are not pure black; an empty image gives 0.
size_t lit(const e2e::image& a) { return size_t(std::count_if(a.rgb.begin(), a.rgb.end(), [](uint32_t p) { return p != 0; })); }

// The loudest stretch of the captured sound, over every opening of the device.
double loudest(const e2e::run_result& r) {
  // Stays 0 when nothing was captured as well as when all of it is silent.
  double best = 0;
  // Tries openings 1 to 7. A number without a recording yields no samples and is skipped, not
  // taken as the end, so a gap does not hide later openings. Only channel 0 of each is measured.
  for (int n = 1; n < 8; ++n) {
    e2e::wav w = e2e::read_wav(r.audio(n));
    if (w.samples.empty()) continue;
    best = std::max(best, fixtures::audio_rms(fixtures::audio_channel(w.samples, w.channels, 0)));
  }
  return best;
}

TEST(KorvaW, ALevelIsPlayedAndTheLauncherComesBackWithTheSameChoices) {
  game_run g;
  e2e::run_result r = g.run(ready + two_players + play + a_level + back_again + quit);
  ASSERT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_TRUE(r.boxes.empty()) << r.summary();

  // Displays are listed in the order they closed, so the front one is the launcher's first
  // showing, with its controls as they stood when the game started.
  e2e::widgets first = r.titled("Korvessa demonstration").front()->controls;
  EXPECT_TRUE(e2e::shows_text(first, "Zone 1 (Castle) - Level 1"));
  auto full = std::find_if(r.displays.begin(), r.displays.end(), [](const e2e::display& d) { return d.fullscreen; });
  ASSERT_NE(full, r.displays.end()) << "the game opens full screen";
  EXPECT_EQ(full->width, 800);
  EXPECT_EQ(full->height, 600);
  const e2e::image start = r.shot("level-start"), walked = r.shot("walked");
  ASSERT_EQ(start.width, 800) << r.summary();
  // A full frame has 800 * 600 = 480000 pixels, so a little over two fifths of them must be lit.
  EXPECT_GT(lit(start), 200000u) << "the level's colours, not black";
  EXPECT_GT(differing(start, walked), 200u) << "the players walked";
  EXPECT_GT(loudest(r), 0.01) << "the zone's music played";

  const e2e::widgets again = r.shot_controls("again");
  EXPECT_TRUE(e2e::shows_text(again, "Zone 1 (Castle) - Level 1"));
  // Compares the whole list in order: an extra checked label fails as much as a missing one.
  EXPECT_EQ(e2e::checked_labels(again), (std::vector<std::string>{"2 players", "Team game"}));

  // Registry values a finished game leaves behind, with their sizes in bytes.
  struct size_case {
    const char* name;
    size_t size;
  } sizes[] = {{"Sound Volume", 4}, {"Hall of Fame", 195}, {"Names", 18}, {"protected data", 10}};
  for (const size_case& c : sizes) {
    std::optional<std::vector<uint8_t>> v = g.value(c.name);
    // Must stop here when the value is absent, since the next line dereferences it.
    ASSERT_TRUE(v) << c.name;
    EXPECT_EQ(v->size(), c.size) << c.name;
  }
  EXPECT_EQ(fs::file_size(g.folder / "app_wnd0.ini"), 10u);
  EXPECT_TRUE(fs::exists(g.folder / "vmdemo.cnt"));
  EXPECT_FALSE(fs::exists(g.folder / "password.txt"));
}

TEST(KorvaW, SoundsOffPlaysNothing) {
  game_run g;
  e2e::run_result r = g.run(ready + sounds_off + play + a_level + ready + quit);
  ASSERT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_EQ(loudest(r), 0.0);
  // Silence alone would also come from a game that never reached its level; the moved picture
  // rules that out.
  EXPECT_GT(differing(r.shot("level-start"), r.shot("walked")), 200u) << "the game ran";
}

TEST(KorvaW, HelpOpensTheInfoFileAndTheLauncherStays) {
  game_run g;
  e2e::run_result r = g.run(ready + help + "wait 500ms\nshot " + launcher + " after-help\n" + quit);
  ASSERT_EQ(r.exit_code, 0) << r.summary();
  ASSERT_EQ(r.programs.size(), 1u) << r.summary();
  EXPECT_EQ(r.programs[0].program, "notepad.exe");
  EXPECT_EQ(r.programs[0].args, std::vector<std::string>{(g.folder / "korva.nfo").string()});
  EXPECT_EQ(r.programs[0].show, 5);
  // Each closing adds an entry, so a launcher that had closed and reopened around the help would
  // count 2.
  EXPECT_EQ(r.titled("Korvessa demonstration").size(), 1u) << "one showing, closed by Quit";
  EXPECT_FALSE(r.shot("after-help").empty());
}

TEST(KorvaW, StartsThatFailEndWithTheirBox) {
  // One way of failing to start: what is passed, set or removed beforehand, and the exit code and
  // single box expected. The text is a function because it is looked up through the case's own
  // game_run, which exists only inside the loop.
  struct failure_case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    const char* removed;
    int exit_code;
    std::string title;
    std::function<std::string(game_run&)> text;
  } cases[] = {
      {"net-game", {"net-game"}, {}, nullptr, 0, "Game error", [](game_run& g) { return g.text(109); }},
      {"the memory test", {}, {{"KORVA_FAULTS", "heap.alloc"}}, nullptr, 1, "Game error",
       [](game_run& g) { return common::format_checked(g.text(88), {6500}).text; }},
      {"the game's screen", {}, {{"KORVA_FAULTS", "user.CreateWindowEx@1"}}, nullptr, 1, "Game error",
       [](game_run& g) { return g.text(91); }},
      {"no archive", {}, {}, "vmdemo.dta", 1, "Game error",
       [](game_run& g) { return common::format_checked(g.text(90), {"vmdemo.dta"}).text; }},
      {"no language file", {}, {}, "lang_w.lzt", 255, "Program error",
       [](game_run&) { return std::string("Fatal error: can't find file 'lang_w.lzt'"); }},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.what);
    game_run g;
    g.args = c.args;
    g.env = c.env;
    // Looked up while the folder is still complete; the case's file is removed only afterwards.
    const std::string expected = c.text(g);
    if (c.removed) fs::remove(g.folder / c.removed);
    e2e::run_result r = g.run(ready + play);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.summary();
    // The lines below index boxes[0]. A failure here leaves the whole test, so the remaining cases
    // do not run.
    ASSERT_EQ(r.boxes.size(), 1u) << r.summary();
    EXPECT_EQ(r.boxes[0].title, c.title);
    EXPECT_EQ(r.boxes[0].text, expected);
    // Guards the comparison above: an empty expected text would match an empty box.
    EXPECT_FALSE(expected.empty());
  }
}

TEST(KorvaW, ProgressIsClearedOnlyWhilePasswordTxtIsMissing) {
  game_run g;
  // Ten bytes with some non-zero, so that keeping them and clearing them give different results.
  const std::vector<uint8_t> progress{1, 1, 3, 5, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(g.store("protected data", win32::REG_BINARY, progress));
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // game starts.
  std::ofstream(g.folder / "password.txt") << "kept as it is";
  const std::string one_game = ready + play + a_level + ready + quit;
  e2e::run_result kept = g.run(one_game);
  ASSERT_EQ(kept.exit_code, 0) << kept.summary();
  // An absent value compares unequal too, so this also fails if the progress was deleted.
  EXPECT_EQ(g.value("protected data"), progress);
  std::ifstream in(g.folder / "password.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept as it is") << "never written";

  // The second run uses the same folder and records; the missing file is the only thing changed by
  // the test between the two.
  fs::remove(g.folder / "password.txt");
  e2e::run_result cleared = g.run(one_game);
  ASSERT_EQ(cleared.exit_code, 0) << cleared.summary();
  // The value is zeroed at its full ten bytes, not removed.
  EXPECT_EQ(g.value("protected data"), std::vector<uint8_t>(10, 0));
  EXPECT_FALSE(fs::exists(g.folder / "password.txt"));
}

TEST(KorvaW, ClosingTheGameWindowDuringALevelEndsWithoutWritingTheRecords) {
  game_run g;
  ASSERT_TRUE(g.store("Sound Volume", win32::REG_BINARY, {0x40, 0}));   // a game's end would write four bytes
  // No Escape, Q or launcher quit: the window is closed in the middle of the level, and the
  // program has to end from that alone.
  e2e::run_result r = g.run(ready + play + "window \"Korvessa\"\nwait 2s\nclose \"Korvessa\"\n");
  EXPECT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_EQ(g.value("Sound Volume"), (std::vector<uint8_t>{0x40, 0}));
  // A level ended normally leaves this value with 18 bytes, so its absence shows that the records
  // were not saved.
  EXPECT_FALSE(g.value("Names")) << "nothing written";
}

}  // namespace
