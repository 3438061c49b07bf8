// The sample set's levels played through the real Windows game: chosen in
// the launcher, played by keys an input script holds on the virtual clock
// (the levels' ways through, the cheat codes, the pause menu), and what the
// game showed and kept read back from its frames and its registry record.
#include "platform/win32/registry.h"
#include "tests/e2e/kit/game_run.h"
#include "tests/e2e/kit/program_run.h"
#include "tools/sample-data/solutions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A game tick of the virtual clock, in microseconds: 1114/65536 s, rounded
// up to the host's poll step, and the few polls of each frame.
constexpr double tick_us = 17010;

const char* const key_names[2][5] = {{"LEFT", "UP", "RIGHT", "DOWN", "CONTROL"}, {"A", "W", "D", "S", "MENU"}};

int script_ticks(const sample::control_script& s) {
  int n = 0;
  for (const sample::control_run& r : s) n += r.ticks;
  return n;
}

// The keys of a level's way through, from the level's first tick.
std::string keys_of(const sample::solution& way) {
  std::string out;
  const int end = std::max(script_ticks(way.player[0]), script_ticks(way.player[1]));
  uint8_t held[2] = {0, 0};
  double at = 0;
  for (int t = 0; t <= end; ++t) {
    for (int p = 0; p < 2; ++p) {
      const uint8_t bits = sample::bits_at(way.player[p], t);
      if (bits == held[p]) continue;
      const double when = t * tick_us;
      if (when > at) {
        char wait[48];
        std::snprintf(wait, sizeof wait, "wait %.0fus\n", when - at);
        out += wait;
        at = when;
      }
      for (int b = 0; b < 5; ++b) {
        const bool was = held[p] & (1 << b), is = bits & (1 << b);
        if (was != is) out += std::string(is ? "press " : "release ") + key_names[p][b] + "\n";
      }
      held[p] = bits;
    }
  }
  return out;
}

using namespace e2e::launcher_steps;

const std::string in_game = "window \"Korvessa\"\n";
// The pause menu (Escape, the level's caption long gone) and its Q.
const std::string quit_level = "key ESCAPE\nwait 1s\nkey Q\n";
// The exit code: the level is won at once.
const std::string exit_code = "type \"brickfjord\"\n";

// The launcher's list opened by a click and its entry chosen by keys.
std::string choose_entry(int entry) {
  std::string out = "click " + launcher + " 160 70\nwait 100ms\n";
  for (int i = 0; i < entry; ++i) out += "key DOWN\n";
  return out + "key RETURN\nwait 100ms\n";
}

using e2e::game_run;

// Pixels of an area of a frame.
std::vector<uint32_t> area(const e2e::image& f, int x, int y, int w, int h) {
  std::vector<uint32_t> out;
  for (int v = y; v < y + h; ++v)
    for (int u = x; u < x + w; ++u) out.push_back(f.at(u, v));
  return out;
}

bool dark(const std::vector<uint32_t>& pixels) {
  return std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == 0; });
}

// Places of the screen: a scene's blanked margin, its window, and the
// panel's lives of player one and the timer's digits.
struct screen_place {
  int x, y, w, h;
  std::vector<uint32_t> of(const e2e::image& f) const { return area(f, x, y, w, h); }
};
constexpr screen_place scene_margin{0, 0, 800, 60}, scene_window{340, 200, 120, 200};
constexpr screen_place lives_one{278, 544, 22, 22}, timer_digits{736, 584, 28, 14};

// Whether a frame is a scene's: black around its window, the window lit.
bool shows_scene(const e2e::image& f) {
  return f.width == 800 && dark(scene_margin.of(f)) && !dark(scene_window.of(f));
}

// The team's first level won by its way through, each player on a keyboard
// set of their own; its password scene, then the second level; the team's
// progress is written back.
TEST(KorvaWPlay, TheFirstLevelIsWonByItsWayThrough) {
  game_run g;
  const sample::solution way = sample::design_solution(sample::design_id::first_gate, 2);
  e2e::run_result r = g.run(ready + two_players + play + in_game + keys_of(way) +
                            "wait 5s\nshot \"Korvessa\" password\nkey ESCAPE\nwait 3s\n"
                            "shot \"Korvessa\" level-two\n" +
                            quit_level + ready + quit);
  ASSERT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_TRUE(r.boxes.empty()) << r.summary();
  EXPECT_TRUE(shows_scene(r.shot("password"))) << "the level was won";
  const e2e::image second = r.shot("level-two");
  ASSERT_EQ(second.width, 800);
  EXPECT_FALSE(dark(scene_margin.of(second))) << "a level again, not a scene";
  EXPECT_EQ(g.value("protected data"), (std::vector<uint8_t>{0, 0, 1, 1, 0, 0, 0, 0, 0, 0}));
}

// Each level the launcher offers is the one played: its levels won by the
// exit code until its password scene, then the zone's end bringing back the
// launcher, or the next level; the progress kept from earlier games is
// raised by the scene, never lowered.
TEST(KorvaWPlay, EachLauncherEntryPlaysItsZoneFromItsLevel) {
  struct entry_case {
    const char* what;
    int entry;
    int levels_won;     // before the password scene
    bool zone_ends;     // the scene was after the zone's last level
    std::vector<uint8_t> kept, written;   // the one-player progress before and after
  } cases[] = {
      {"zone 3 level 10, the zone's last", 2, 1, true, {3, 2}, {3, 10}},
      {"zone 5 level 5: level 6 has the password", 4, 2, false, {5, 9}, {5, 9}},
  };
  for (const entry_case& c : cases) {
    SCOPED_TRACE(c.what);
    game_run g;
    std::ofstream(g.folder / "password.txt") << "earned";
    std::vector<uint8_t> kept = c.kept, written = c.written;
    kept.resize(10);
    written.resize(10);
    ASSERT_TRUE(g.store("protected data", win32::REG_BINARY, kept));
    std::string script = ready + choose_entry(c.entry) + play + in_game + "wait 1s\n";
    for (int i = 0; i < c.levels_won; ++i) script += exit_code + "wait 4500ms\n";
    script += "shot \"Korvessa\" scene\nkey ESCAPE\n";
    if (!c.zone_ends) script += "wait 4s\n" + quit_level;
    e2e::run_result r = g.run(script + ready + quit);
    ASSERT_EQ(r.exit_code, 0) << r.summary();
    EXPECT_TRUE(r.boxes.empty()) << r.summary();
    EXPECT_TRUE(shows_scene(r.shot("scene"))) << r.summary();
    EXPECT_EQ(r.titled("Korvessa demonstration").size(), 2u) << "the launcher came back once";
    EXPECT_EQ(g.value("protected data"), written);
  }
}

// A restart from the pause menu costs the player a life, shown on the
// panel; with the last one gone the game-over scene plays and the launcher
// comes back. The next game starts with all its lives again.
TEST(KorvaWPlay, RestartsSpendTheLivesUntilTheGameIsOver) {
  game_run g;
  std::string script = ready + play + in_game;
  for (int life = 4; life >= 1; --life)
    script += "wait 1500ms\nshot \"Korvessa\" lives-" + std::to_string(life) + "\nkey ESCAPE\nwait 200ms\nkey R\nwait 4s\n";
  script += "wait 500ms\nshot \"Korvessa\" game-over\nkey ESCAPE\n" + ready + play + in_game +
            "wait 1500ms\nshot \"Korvessa\" next-game\n" + quit_level + ready + quit;
  e2e::run_result r = g.run(script);
  ASSERT_EQ(r.exit_code, 0) << r.summary();
  EXPECT_TRUE(r.boxes.empty()) << r.summary();
  std::vector<std::vector<uint32_t>> shown;
  for (int life = 4; life >= 1; --life) {
    const e2e::image f = r.shot("lives-" + std::to_string(life));
    ASSERT_EQ(f.width, 800) << life;
    EXPECT_FALSE(dark(scene_margin.of(f))) << "playing with " << life << " lives";
    shown.push_back(lives_one.of(f));
  }
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << "the lives shown went down";
  EXPECT_TRUE(shows_scene(r.shot("game-over")));
  EXPECT_EQ(lives_one.of(r.shot("next-game")), shown.front()) << "four lives again";
  EXPECT_EQ(r.titled("Korvessa demonstration").size(), 3u) << "the launcher came back after each game";
  EXPECT_EQ(g.value("protected data"), std::vector<uint8_t>(10, 0)) << "nothing was won";
}

// Paused, nothing moves and the level timer stands; after the second Pause
// the level goes on.
TEST(KorvaWPlay, PauseHoldsTheLevelAndItsTimer) {
  game_run g;
  e2e::run_result r = g.run(ready + play + in_game +
                            "wait 2s\nkey PAUSE\nwait 1s\nshot \"Korvessa\" paused\nwait 3s\n"
                            "shot \"Korvessa\" still-paused\nkey PAUSE\nwait 2s\nshot \"Korvessa\" going-on\n" +
                            quit_level + ready + quit);
  ASSERT_EQ(r.exit_code, 0) << r.summary();
  const e2e::image paused = r.shot("paused"), still = r.shot("still-paused"), on = r.shot("going-on");
  ASSERT_EQ(paused.width, 800) << r.summary();
  EXPECT_EQ(paused.rgb, still.rgb) << "three seconds of pause changed nothing";
  EXPECT_NE(timer_digits.of(still), timer_digits.of(on)) << "the timer runs again";
}

// What earlier games (or the password viewer) stored is read before the game
// and written back after it as it was, the names ended within their nine
// bytes; the volumes come back as they were before the game.
TEST(KorvaWPlay, TheStoredRecordsAreKeptThroughAGame) {
  game_run g;
  std::vector<uint8_t> names(18, 'Z'), fame(195);
  for (size_t i = 0; i < fame.size(); ++i) fame[i] = uint8_t('a' + i % 26);
  const std::vector<uint8_t> volume{0x30, 0, 0x40, 0};   // effects 48, music 64
  ASSERT_TRUE(g.store("Names", win32::REG_BINARY, names));
  ASSERT_TRUE(g.store("Hall of Fame", win32::REG_BINARY, fame));
  ASSERT_TRUE(g.store("Sound Volume", win32::REG_DWORD, volume));
  e2e::run_result r = g.run(ready + play + in_game + "wait 1500ms\n" + quit_level + ready + quit);
  ASSERT_EQ(r.exit_code, 0) << r.summary();
  names[8] = names[17] = 0;
  for (size_t entry = 0; entry < 15; ++entry) fame[entry * 13 + 8] = 0;
  EXPECT_EQ(g.value("Names"), names);
  EXPECT_EQ(g.value("Hall of Fame"), fame);
  EXPECT_EQ(g.value("Sound Volume"), volume);
}

}  // namespace
