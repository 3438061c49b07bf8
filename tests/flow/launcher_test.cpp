// The launcher window: its choices, its stars and its failures, on the
// headless host with a launcher archive drawn by code and clicks scripted on
// the virtual clock where a person would click.
#include "flow/win/launcher.h"

#include "common/rnd.h"
#include "fixtures/arc_writer.h"
#include "fixtures/font_writer.h"
#include "fixtures/pcx_writer.h"
#include "fixtures/sman_writer.h"
#include "fixtures/temp_folder.h"
#include "platform/host/dialog.h"
#include "platform/host/headless.h"
#include "platform/host/programs.h"
#include "platform/host/widgets.h"
#include "platform/win32/module.h"
#include "winlib/clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <set>

namespace {

using fixtures::bytes;

// ------------------------------------------------------------ the pieces

TEST(LauncherPieces, PlayTakesTheChecksAndTheEntry) {
  // The checks are, in order, two players, rivalry, sounds off and the list entry. Sound is the
  // inverted one: a set check gives sound_on 0. Rivalry is passed on even with one player, as the
  // row with entry 3 shows. Entries 0 to 4 each select a zone and level counted from 0, so entry 1
  // gives zone 1, level 8; -1 and 5 lie outside the list.
  struct play_case {
    flow::launcher_checks checks;
    flow::launcher_choice want;
  } cases[] = {
      {{false, false, false, 0}, {0, 0, 1, 1, 0}},
      {{true, false, false, 1}, {1, 8, 1, 2, 0}},
      {{true, true, true, 2}, {2, 9, 0, 2, 1}},
      {{false, true, false, 3}, {3, 3, 1, 1, 1}},
      {{false, false, true, 4}, {4, 4, 0, 1, 0}},
      {{true, false, false, -1}, {7, 6, 1, 2, 0}},   // no entry: zone and level stay
      {{false, false, false, 5}, {7, 6, 1, 1, 0}},
  };
  for (const play_case& c : cases) {
    // Zone and level start at 7 and 6 so that an entry outside the list can be seen to leave them
    // alone. The 9s must be overwritten in every row.
    flow::launcher_choice got{7, 6, 9, 9, 9};
    flow::apply_play(c.checks, got);
    EXPECT_EQ(got.zone, c.want.zone) << c.checks.entry;
    EXPECT_EQ(got.level, c.want.level) << c.checks.entry;
    EXPECT_EQ(got.sound_on, c.want.sound_on) << c.checks.entry;
    EXPECT_EQ(got.players, c.want.players) << c.checks.entry;
    EXPECT_EQ(got.rivalry, c.want.rivalry) << c.checks.entry;
  }
}

// The phase climbs from frame 0 to frame 6 at 0x10000 and comes back down towards 0x20000, so
// 0x8000 and 0x18000 both give frame 3. The frame is the nearest one, not cut off: 0x2AAA is just
// under a sixth of 0x10000 and still gives 1.
TEST(LauncherPieces, StarFramesGoUpAndDown) {
  struct frame_case {
    int32_t phase;
    int frame;
  } cases[] = {{0, 0}, {0x8000, 3}, {0x10000, 6}, {0x18000, 3}, {0x1FD70, 0}, {0x2AAA, 1}, {0x12AAB, 5}};
  for (const frame_case& c : cases) EXPECT_EQ(flow::star_frame(c.phase), c.frame) << std::hex << c.phase;
}

// The stars after passes of the given lengths, with the same random draws.
std::vector<flow::launcher_star> after_passes(const std::vector<int32_t>& elapsed, int& ticks, int& moves) {
  std::vector<flow::launcher_star> stars(12);
  // Every star gets different start values, so the stars do not move in step and a mix-up between
  // them would show in the comparison.
  for (size_t i = 0; i < stars.size(); ++i) stars[i] = {int(i), int32_t(i) * 0x2800, 0x51E + int32_t(i) * 0x70};
  int32_t remainder = 0;
  ticks = moves = 0;
  // The remainder lives across the passes: launcher_ticks takes out the whole ticks and leaves the
  // rest for the next pass. Without it, passes shorter than a tick would never move a star.
  for (int32_t e : elapsed) {
    const int n = flow::launcher_ticks(remainder, e);
    ticks += n;
    // Ticks are the outer loop, so all stars make one step before any makes the next. Random draws
    // made by the steps then come in the same order however the time is cut up.
    for (int t = 0; t < n; ++t)
      for (flow::launcher_star& s : stars) moves += flow::star_step(s);
  }
  return stars;
}

// One tick is 1114 units of time. The long pass is 200 ticks and 700 left over; the short ones are
// 200 single ticks, then 300 and 400, which together still make no tick. The 401 passes of 556 add
// up to 222956, which is 200 ticks and 156 left over.
TEST(LauncherPieces, OneLongPassGivesTheSameStarsAsManyShortOnes) {
  int long_ticks = 0, long_moves = 0, short_ticks = 0, short_moves = 0;
  const auto one = after_passes({200 * 1114 + 700}, long_ticks, long_moves);
  std::vector<int32_t> short_passes;
  for (int i = 0; i < 200; ++i) short_passes.push_back(1114);
  short_passes.push_back(300);
  short_passes.push_back(400);
  const auto many = after_passes(short_passes, short_ticks, short_moves);
  const auto odd = after_passes(std::vector<int32_t>(401, 556), short_ticks, short_moves);   // half ticks
  EXPECT_EQ(long_ticks, 200);
  // after_passes zeroes its counters on entry, so this is the count of the last run, the one with
  // half ticks.
  EXPECT_EQ(short_ticks, 200) << "401 half ticks carry over into 200 whole ones";
  EXPECT_GT(long_moves, 0) << "some star went round";
  for (size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(one[i].phase, many[i].phase) << i;
    EXPECT_EQ(one[i].phase, odd[i].phase) << i;
  }
}

// ------------------------------------------------------------ the window

constexpr uint8_t vk_return = 0x0D;

// Colour i becomes (base + i, i, 255 - i), with red wrapping at 256, and colour 0 stays black. A
// different base for the picture, the stars and the font lets a pixel's red value tell which
// palette it was drawn with.
bytes palette_of(uint8_t base) {
  bytes p(768, 0);
  for (int i = 1; i < 256; ++i) {
    p[size_t(i) * 3] = uint8_t(base + i);
    p[size_t(i) * 3 + 1] = uint8_t(i);
    p[size_t(i) * 3 + 2] = uint8_t(255 - i);
  }
  return p;
}

std::vector<fixtures::arc_member> launcher_files() {
  bytes pixels(320 * 280);
  // Each row of the picture has a single colour, 1 to 40, repeating every 40 rows. A test can
  // therefore work out the background of any row: row 279 gives 1 + 279 % 40 = 40.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(1 + (i / 320) % 40);
  fixtures::sman_set stars;
  stars.rle = true;
  // Seven sprites, one for each of the frames 0 to 6 that star_frame can give, each filled with
  // its own colour.
  for (int f = 0; f < 7; ++f) stars.sprites.push_back(fixtures::sman_sprite_from(bytes(25, uint8_t(200 + f)), 5, 5, 2, 2, true));
  stars.palette = palette_of(40);
  fixtures::sman_set font = fixtures::font_set();
  font.palette = palette_of(0);
  return {{"vmlaunch.pic", fixtures::pcx_write8(320, 280, pixels, palette_of(10))},
          {"vmlaunch.spr", fixtures::sman_write(stars)},
          {"f7s1.spr", fixtures::sman_write(font)}};
}

// The five choices start at values that no choice in these tests gives, so a result the launcher
// did not write stands out. The texts view points into text_table's storage, so the table must be
// declared first and must not be resized; changing its elements, as SetUp does, is fine.
struct LauncherWindow : testing::Test {
  temp_folder dir;
  std::filesystem::path old = std::filesystem::current_path();
  std::vector<const char*> text_table = std::vector<const char*>(128, "");
  flow::lang_texts texts{text_table.data(), text_table.size()};
  uint8_t zone = 7, level = 6, sound_on = 9, players = 9, rivalry = 9;
  uint64_t at = 0;   // when the next scripted input comes

  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    host::headless::dialog_reset();
    std::filesystem::current_path(dir.path());
    win32::set_module_path(dir / "korva_w");   // the archive lies beside the program
    text_table[90] = "Cannot read %s";
    text_table[91] = "The window cannot be opened";
    std::ofstream("korva.nfo") << "notes";
    write_archive(launcher_files());
    at = host::now_us();
  }
  void TearDown() override {
    // This runs before the members are destroyed, so the process has already left the temporary
    // folder when dir goes away.
    std::filesystem::current_path(old);
    win32::set_module_path("");
  }

  void write_archive(const std::vector<fixtures::arc_member>& members) {
    ASSERT_TRUE(fixtures::write_file(dir / "vmdemo.dta", fixtures::arc_build(members)));
  }

  // A click at a client point of the launcher, some time after the last input.
  void click(int x, int y) {
    at += 200'000;
    // All three events carry the same time and rely on their order: the pointer arrives, then the
    // button goes down and up.
    for (host::event_type t : {host::event_type::mouse_move, host::event_type::mouse_down, host::event_type::mouse_up}) {
      host::event e;
      e.type = t;
      e.x = x;
      e.y = y;
      e.button = 1;
      host::headless::script(at, e);
    }
  }
  void key(uint8_t vk) {
    at += 200'000;
    host::headless::script_key(at, vk, true);
    // The release comes 50 ms after the press, well before the next input, which is at least 200
    // ms after it.
    host::headless::script_key(at + 50'000, vk, false);
  }
  // Runs `f` on the virtual clock, inside the launcher's loop, after the last input.
  void then(std::function<void()> f) {
    at += 200'000;
    // The timer wants a delay, not a moment, hence the subtraction. It is unsigned, so at must not
    // lie behind the clock; tests that run the launcher twice set at to the current time again
    // first.
    host::timer_start(at - host::now_us(), false, std::move(f));
  }

  flow::launcher_end run() { return flow::run_launcher(texts, &zone, &level, &sound_on, &players, &rivalry); }
};

constexpr int play_x = 250, quit_x = 70, help_x = 160, buttons_y = 245;

TEST_F(LauncherWindow, PlayGivesTheChoicesAndTheNextShowingKeepsThem) {
  click(30, 150);            // "2 players"
  click(30, 210);            // "Sounds off"
  click(160, 70);            // the list opens
  // The open list starts below its 21-pixel box at y 60, with rows 16 pixels high. Two rows down
  // and 8 pixels in is the middle of the third row, y 121, which is entry 2: zone 2, level 9 when
  // counted from 0.
  click(160, 60 + 21 + 2 * 16 + 8);   // "Zone 3 (Cave) - Level 10"
  click(play_x, buttons_y);
  ASSERT_EQ(run(), flow::launcher_end::play);
  EXPECT_EQ(zone, 2);
  EXPECT_EQ(level, 9);
  EXPECT_EQ(players, 2);
  EXPECT_EQ(rivalry, 0);
  EXPECT_EQ(sound_on, 0);
  EXPECT_TRUE(host::headless::displays().empty()) << "the window is closed with its controls";

  // Changed and quit: nothing of it is kept; Enter plays what was kept.
  at = host::now_us();
  click(30, 130);            // "1 player"
  click(30, 210);            // sounds on
  click(quit_x, buttons_y);
  ASSERT_EQ(run(), flow::launcher_end::quit);
  // Cleared so that the values checked after the next run can only come from the choices the
  // launcher kept.
  zone = level = 0;
  at = host::now_us();
  key(vk_return);
  ASSERT_EQ(run(), flow::launcher_end::play);
  EXPECT_EQ(zone, 2);
  EXPECT_EQ(level, 9);
  EXPECT_EQ(players, 2);
  EXPECT_EQ(sound_on, 0);
}

// Both outputs start at 9, so players 1 and rivalry 0 show that Play wrote them and that the
// clicks on the disabled choices in between did not count.
TEST_F(LauncherWindow, TheDisabledChoicesTakeNoClick) {
  click(30, 130);            // "1 player", whatever an earlier Play kept
  click(200, 130);           // "Team game"
  click(30, 170);            // "Network game"
  click(200, 150);           // "Rivalry game"
  key(vk_return);
  ASSERT_EQ(run(), flow::launcher_end::play);
  EXPECT_EQ(players, 1);
  EXPECT_EQ(rivalry, 0);
}

TEST_F(LauncherWindow, HelpOpensTheInfoFileAndTheLauncherStays) {
  click(help_x, buttons_y);
  // Starts false and is set only by the callback between the two clicks, so the test also fails if
  // the launcher's loop ends before the callback runs.
  bool still_open = false;
  then([&] { still_open = !host::headless::displays().empty(); });
  click(quit_x, buttons_y);
  ASSERT_EQ(run(), flow::launcher_end::quit);
  EXPECT_TRUE(still_open);
  std::vector<host::program_start> starts = host::headless::program_starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].program, "notepad.exe");
  EXPECT_EQ(starts[0].args, std::vector<std::string>{std::filesystem::current_path() / "korva.nfo"});
  EXPECT_EQ(starts[0].show, 5);
}

TEST_F(LauncherWindow, ThePictureTheTextAndTwinklingStarsAreShown) {
  std::set<uint64_t> frames;
  std::vector<uint32_t> shown;
  std::vector<host::widget> widgets;
  // Five samples, 200 ms apart, are taken while the window is open, because its display is gone
  // once run returns. The hashes pile up over all samples, while shown and widgets keep those of
  // the last one.
  for (int i = 0; i < 5; ++i)
    then([&] {
      host::display_id d = host::headless::displays().back();
      for (uint64_t h : host::headless::frame_hashes(d)) frames.insert(h);
      shown = host::headless::frame_rgb(d);
      widgets = host::headless::widgets(d);
    });
  click(quit_x, buttons_y);
  ASSERT_EQ(run(), flow::launcher_end::quit);
  EXPECT_GT(frames.size(), 5u) << "the stars change the frame as they twinkle";
  ASSERT_EQ(shown.size(), 320u * 280u);
  // Row 279 holds colour 40 of the picture's palette: (10 + 40, 40, 255 - 40).
  EXPECT_GT(std::count(shown.begin() + 279 * 320, shown.end(), 0x3228D7u), 300) << "the picture, stars aside";
  int inked = 0;   // the line of text across the top, in the font's own colours
  for (int y = 20; y < 45; ++y) {
    // The background colour of row y, built as launcher_files and palette_of build it. For y 20, i
    // is 21 and the colour is (31, 21, 234), or 0x1F15EA; any other pixel in the row is text or a
    // star.
    const uint32_t i = 1 + uint32_t(y) % 40, row = (10 + i) << 16 | i << 8 | (255 - i);
    for (int x = 0; x < 320; ++x) inked += shown[size_t(y) * 320 + x] != row;
  }
  EXPECT_GT(inked, 400) << "more than the stars could cover";
  std::set<std::string> texts;
  for (const host::widget& w : widgets)
    if (w.kind == host::widget_kind::text) texts.insert(w.text);
  // Any entry is accepted, because the launcher keeps the choice of an earlier Play in the same
  // process and the order of the tests is not fixed.
  EXPECT_TRUE(std::any_of(std::begin(flow::launcher_levels), std::end(flow::launcher_levels),
                          [&](const flow::launcher_level& l) { return texts.count(l.text) != 0; }))
      << "the list shows its choice";
  for (const char* t : {"Please select level to play:"}) EXPECT_FALSE(texts.count(t)) << "drawn in the frame";
  for (const char* t : {"1 player", "2 players", "Network game", "Team game",
                        "Rivalry game", "Sounds off", "Quit", "Help", "Play"})
    EXPECT_TRUE(texts.count(t)) << t;
}

// The armed fault makes the window's creation fail. The caller must be able to tell this from a
// quit, so the result is failed and the player gets a box with text 91.
TEST_F(LauncherWindow, AWindowThatCannotOpenIsAGameErrorNotAQuit) {
  host::fault_arm("user.CreateWindowEx", 1);
  EXPECT_EQ(run(), flow::launcher_end::failed);
  auto boxes = host::headless::message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Game error");
  EXPECT_EQ(boxes[0].text, "The window cannot be opened");
}

TEST_F(LauncherWindow, FilesThatCannotBeReadAreAGameErrorNamingTheArchive) {
  for (const char* missing : {"vmdemo.dta", "vmlaunch.pic", "vmlaunch.spr", "f7s1.spr"}) {
    host::headless::dialog_reset();
    std::vector<fixtures::arc_member> members = launcher_files();
    // For the archive's own name this removes no member; a complete archive is written and then
    // deleted below. For the other names the archive exists but lacks that one member.
    std::erase_if(members, [&](const fixtures::arc_member& m) { return m.name == missing; });
    write_archive(members);
    if (std::string(missing) == "vmdemo.dta") std::filesystem::remove(dir / "vmdemo.dta");
    EXPECT_EQ(run(), flow::launcher_end::failed) << missing;
    auto boxes = host::headless::message_boxes();
    ASSERT_EQ(boxes.size(), 1u) << missing;
    EXPECT_EQ(boxes[0].title, "Game error");
    // The box names the archive even when only a member is missing, so the text is the same in all
    // four cases.
    EXPECT_EQ(boxes[0].text, "Cannot read vmdemo.dta") << missing;
    EXPECT_TRUE(host::headless::displays().empty()) << missing;
  }
}

}  // namespace
