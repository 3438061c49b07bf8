// The title screen on the sample set, as a person uses it: keys typed on
// the virtual clock, what the settings, the frames and the sound show.
#include "flow/intro.h"

#include "common/rle.h"
#include "data/archive.h"
#include "fixtures/audio_probe.h"
#include "fixtures/temp_folder.h"
#include "flow/cd_path.h"
#include "flow/frame_link.h"
#include "flow/hall_of_fame.h"
#include "flow/screen_library.h"
#include "flow/win/screen_parts.h"
#include "platform/host/headless.h"
#include "tests/flow/screens/screen_driver.h"
#include "tests/kit/fatal_trap.h"
#include "tools/sample-data/texts.h"
#include "winlib/draw_state.h"
#include "winlib/i_session.h"
#include "winlib/music.h"
#include "winlib/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace screen_test;

constexpr int32_t full = 0x10000, half = 0x8000;

// A mask as the scene holds it: size, hot spot and packed pixels.
struct mask_look {
  int w, h, hot_x, hot_y;
  std::vector<uint8_t> block;
  bool operator==(const mask_look&) const = default;
};

mask_look look_of(const winlib::spritemask& m) {
  const auto* b = m.block();
  return {m.width, m.height, m.hot_x, m.hot_y, std::vector<uint8_t>(b, b + common::rle_size(b, m.height, 1))};
}

int sprites_in_use() {
  const winlib::i_session& scene = flow::policy::screen_scene();
  int n = 0;
  for (uint32_t i = 0; i < scene.high_water; ++i)
    if (scene.sprites && (scene.sprites[i].flags & winlib::sprite_allocated)) ++n;
  return n;
}

// The masks of the texts shown now: the scene's text places in use.
std::vector<mask_look> texts_shown() {
  const winlib::i_session& scene = flow::policy::screen_scene();
  std::vector<mask_look> out;
  for (uint32_t i = 0; i < 18 && i < scene.mask_count; ++i)
    if (scene.masks[i].in_use()) out.push_back(look_of(scene.masks[i]));
  return out;
}

// The mask a text of the menu makes, drawn apart with the menu font.
mask_look text_look(const std::string& text, int32_t scale) {
  data::data_archive archive;
  EXPECT_TRUE(data::arc_open(archive, (sample_folder() + "vmintro.dta").c_str()));
  flow::policy::sprite_set* font = flow::policy::load_set("i_font1.spr");
  flow::policy::sprite_set* place = flow::policy::create_set(1);
  flow::policy::open_text_target();
  flow::policy::use_font(font, 1, 10);
  flow::policy::text_mask(place, 0, text.c_str(), scale);
  const mask_look l = look_of(flow::policy::library_set(place).masks[0]);
  flow::policy::close_text_target();
  flow::policy::free_set(place);
  flow::policy::free_set(font);
  return l;
}

bool shown(const std::vector<mask_look>& masks, const mask_look& l) {
  return std::find(masks.begin(), masks.end(), l) != masks.end();
}

// Runs the intro, noting what every pass leaves in use; answers its result.
struct intro_run {
  screen_driver& d;
  int last_sprites = -1;
  std::function<void(int pass)> script;
  explicit intro_run(screen_driver& driver) : d(driver) {
    d.each_pass = [this](int pass, int) {
      if (script) script(pass);
      last_sprites = sprites_in_use();
    };
  }
  int operator()(int fame_flag = 0, uint32_t fame_result = 0) {
    const int r = flow::intro(d.records, d.texts(), fame_flag, fame_result);
    // Every run ends with the stars, the items and the scene freed.
    EXPECT_EQ(last_sprites, 0);
    EXPECT_EQ(flow::policy::screen_scene().sprites, nullptr);
    return r;
  }
};

// Letters as their keys: virtual keys of capitals and digits are their ASCII.
std::vector<uint8_t> keys_of(const std::string& text) {
  std::vector<uint8_t> out;
  for (char c : text) out.push_back(uint8_t(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  return out;
}

TEST(Intro, EscThenEnterLeavesTheGame) {
  screen_driver d;
  d.taps(2.0, 1.5, {vk_escape, vk_enter});
  intro_run run(d);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(any_lit(d.frame_rgb()));
}

TEST(Intro, EscOnTheQuitPageGoesBackToTheMainMenu) {
  screen_driver d;
  d.taps(2.0, 1.5, {vk_escape, vk_escape, vk_escape, vk_enter});
  std::vector<mask_look> after_second_esc;
  intro_run run(d);
  run.script = [&](int) {
    if (d.now() > 5.3 && after_second_esc.empty()) after_second_esc = texts_shown();
  };
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(shown(after_second_esc, text_look(d.texts()[39], full)));   // "New game" of the main menu
}

TEST(Intro, AOnePlayerGameWithATypedName) {
  screen_driver d;
  d.records.settings.zone = 3;
  d.records.settings.level = 7;
  d.records.settings.lives[0] = 1;
  std::vector<uint8_t> keys = {vk_enter, vk_enter};   // New game, One player
  d.taps(2.0, 1.5, keys);
  // The name entry is selected: three letters, one taken back, one more.
  d.taps(5.0, 0.2, {'B', 'O', 'X', vk_back, 'A'});
  d.tap(7.0, vk_enter);
  std::vector<mask_look> typed;
  intro_run run(d);
  run.script = [&](int) {
    if (d.now() > 6.5 && typed.empty()) typed = texts_shown();
  };
  EXPECT_EQ(run(), 1);
  const flow::game_settings& s = d.records.settings;
  EXPECT_STREQ(s.names[0], "Boa");
  EXPECT_EQ(s.players, 1);
  EXPECT_EQ(s.zone, 0);
  EXPECT_EQ(s.level, 0);
  EXPECT_EQ(s.lives[0], 4);
  EXPECT_TRUE(shown(typed, text_look("Boa", full)));
  // The screen faded to black before the game starts.
  EXPECT_FALSE(any_lit(d.frame_rgb()));
}

TEST(Intro, ATypedPasswordStartsItsZoneAndLevel) {
  screen_driver d;
  const std::vector<std::string>& words = sample::passwords();
  for (size_t i = 0; i < words.size() && i < common::password_count; ++i)
    std::strncpy(d.records.passwords.records[i].text, words[i].c_str(), 8);
  // Record 24: zone index 1, team, level index 3.
  const common::password_record& r = d.records.passwords.records[24];
  ASSERT_EQ(r.zone, 1);
  ASSERT_EQ(r.mode, 2);
  ASSERT_EQ(r.level, 3);
  d.taps(2.0, 1.5, {vk_down, vk_enter});   // Password
  std::string lower = r.text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(c)); });
  d.taps(5.0, 0.2, keys_of(lower));
  d.tap(5.0 + 0.2 * double(lower.size()) + 0.5, vk_enter);
  intro_run run(d);
  EXPECT_EQ(run(), 1);
  const flow::game_settings& s = d.records.settings;
  EXPECT_EQ(s.zone, 1);
  EXPECT_EQ(s.level, 4);
  EXPECT_EQ(s.players, 2);
  EXPECT_EQ(s.rivalry, 0);
  EXPECT_EQ(s.network, 0);
  EXPECT_EQ(s.lives[0], 4);
  EXPECT_EQ(s.lives[1], 4);
}

TEST(Intro, AWrongPasswordOpensItsPageAndBackLeadsToThePasswordPage) {
  screen_driver d;
  d.taps(2.0, 1.5, {vk_down, vk_enter});   // Password, with every text empty
  d.tap(4.5, vk_enter);                     // nothing typed: no record matches
  d.taps(6.0, 1.5, {vk_enter, vk_escape, vk_escape, vk_enter});   // Back, then leave
  std::vector<mask_look> wrong, back;
  intro_run run(d);
  run.script = [&](int) {
    if (d.now() > 5.6 && wrong.empty()) wrong = texts_shown();
    if (d.now() > 7.2 && back.empty()) back = texts_shown();
  };
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(shown(wrong, text_look(d.texts()[27], full)));
  EXPECT_TRUE(shown(back, text_look(d.texts()[29], full)));
  EXPECT_EQ(d.records.settings.zone, flow::start_settings().zone);
}

// The level of the captured sound between two moments of the virtual clock.
struct audio_marks {
  std::vector<std::pair<double, size_t>> marks;   // (seconds, bytes captured)
  void note() { marks.push_back({screen_driver::now(), host::headless::audio_captured().size()}); }
  size_t at(double seconds) const {
    size_t bytes = 0;
    for (const auto& [t, b] : marks)
      if (t <= seconds) bytes = b;
    return bytes;
  }
  double level(double from, double to) const {
    const std::vector<uint8_t> all = host::headless::audio_captured();
    const size_t a = std::min(at(from), all.size()), b = std::min(at(to), all.size());
    const std::vector<uint8_t> part(all.begin() + long(a), all.begin() + long(b));
    return fixtures::audio_rms(fixtures::audio_channel(part, 2, 0));
  }
};

TEST(Intro, TheVolumePageTurnsTheMusicDown) {
  screen_driver d;
  music_set_volume(250);
  d.taps(2.0, 1.5, {vk_down, vk_down, vk_enter});   // Volume, its music scale selected
  d.taps(6.5, 0.3, std::vector<uint8_t>(9, vk_left));
  d.taps(11.5, 1.5, {vk_escape, vk_escape, vk_enter});
  audio_marks audio;
  intro_run run(d);
  run.script = [&](int) { audio.note(); };
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(music_get_volume(), 25u);
  // Between the keys only the music sounds: before the steps and after them.
  const double loud = audio.level(5.6, 6.4), soft = audio.level(9.8, 11.2);
  EXPECT_GT(loud, 0.05);
  EXPECT_LT(soft, loud * 0.2);
}

TEST(Intro, TheGreetingAfterTheHallOfFameAndOkShowsTheTable) {
  screen_driver d;
  flow::game_settings& s = d.records.settings;
  s.players = 2;
  s.rivalry = 1;
  s.score[0] = 3000;
  s.score[1] = 7000;
  const uint32_t result = flow::fame_insert(d.records);
  ASSERT_EQ(result, 0x133u);   // player two second, player one fourth
  d.tap(3.0, vk_enter);        // "Ok"
  d.taps(5.0, 1.5, {vk_escape, vk_escape, vk_enter});   // back to the main menu, leave
  std::vector<mask_look> greeting, table;
  intro_run run(d);
  run.script = [&](int) {
    if (d.now() > 2.8 && greeting.empty()) greeting = texts_shown();
    if (d.now() > 4.8 && table.empty()) table = texts_shown();
  };
  EXPECT_EQ(run(1, result), 0);
  const flow::lang_texts t = d.texts();
  // The better player first.
  EXPECT_TRUE(shown(greeting, text_look(flow::fame_greeting(t, "Gombalo"), full)));
  EXPECT_TRUE(shown(greeting, text_look(flow::fame_place_line(t, 1), half)));
  EXPECT_TRUE(shown(greeting, text_look(flow::fame_greeting(t, "Tarvenzo"), full)));
  EXPECT_TRUE(shown(greeting, text_look(flow::fame_place_line(t, 3), half)));
  // "Ok" opens the rivalry table.
  EXPECT_TRUE(shown(table, text_look(t[38], half)));
  EXPECT_TRUE(shown(table, text_look("2. Gombalo . . . 7000", full)));
  EXPECT_TRUE(shown(table, text_look("4. Tarvenzo . . . 3000", full)));
}

}  // namespace

namespace {

// The item sprites in use (the stars are drawn plainly, the items not).
int item_sprites() {
  const winlib::i_session& scene = flow::policy::screen_scene();
  int n = 0;
  for (uint32_t i = 0; i < scene.high_water; ++i)
    if ((scene.sprites[i].flags & winlib::sprite_allocated) && scene.sprites[i].drawer) ++n;
  return n;
}

// Where the icon of control device d stands: its first frame's mask is the
// 8th of the intro set's first group, 16 a device, behind the 18 text places.
int icon_x(int device) {
  const winlib::i_session& scene = flow::policy::screen_scene();
  for (uint32_t i = 0; i < scene.high_water; ++i)
    if ((scene.sprites[i].flags & winlib::sprite_allocated) && scene.sprites[i].mask == 18 + 8 + 16 * device)
      return scene.sprites[i].x;
  return -1;
}

TEST(Intro, TheCreditsAndTheMainMenuShareTheSlotPool) {
  screen_driver d;
  d.taps(2.0, 0.3, {vk_end, vk_enter});   // Credits
  d.taps(4.5, 1.5, {vk_escape, vk_escape, vk_enter});
  int most = 0;
  std::vector<mask_look> credits;
  intro_run run(d);
  run.script = [&](int) {
    most = std::max(most, item_sprites());
    if (d.now() > 4.2 && credits.empty()) credits = texts_shown();
  };
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(most, 17);   // 11 credits lines and the 6 of the main menu, one page fading
  for (int name = 103; name <= 107; ++name) EXPECT_TRUE(shown(credits, text_look(d.texts()[name], full))) << name;
}

TEST(Intro, RightOnPlayerOnesKeyboardSwapsTheDevices) {
  screen_driver d;
  ASSERT_EQ(d.records.settings.control[0], 0);
  ASSERT_EQ(d.records.settings.control[1], 1);
  d.taps(2.0, 0.3, {vk_down, vk_down, vk_down, vk_enter});   // Controls, device 0 selected
  d.tap(5.0, vk_right);
  d.taps(7.0, 1.5, {vk_escape, vk_escape, vk_enter});
  int before[2] = {}, after[2] = {};
  intro_run run(d);
  run.script = [&](int) {
    if (d.now() < 4.9) before[0] = icon_x(0), before[1] = icon_x(1);
    if (d.now() < 6.9) after[0] = icon_x(0), after[1] = icon_x(1);
  };
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(d.records.settings.control[0], 1);
  EXPECT_EQ(d.records.settings.control[1], 0);
  EXPECT_EQ(before[0], 250);
  EXPECT_EQ(before[1], 550);
  EXPECT_EQ(after[0], 550);
  EXPECT_EQ(after[1], 250);
}

TEST(Intro, UpOnTheFirstItemChangesNothingAndEscOnAPageGoesBack) {
  screen_driver d;
  d.taps(2.0, 1.5, {vk_up, vk_enter, vk_escape, vk_escape, vk_enter});
  std::vector<mask_look> new_game, back;
  intro_run run(d);
  run.script = [&](int) {
    if (d.now() > 4.7 && new_game.empty()) new_game = texts_shown();
    if (d.now() > 6.2 && back.empty()) back = texts_shown();
  };
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(shown(new_game, text_look(d.texts()[24], full)));   // the new-game page's title
  EXPECT_TRUE(shown(back, text_look(d.texts()[41], full)));       // the main menu again
}

}  // namespace

namespace {

TEST(Intro, TheBackStackKeepsTwentyPagesAndRefusesMore) {
  screen_driver d;
  // The hall of fame (one push), then 21 links from table to table.
  d.taps(2.0, 0.3, {vk_down, vk_down, vk_down, vk_down, vk_enter});
  d.taps(4.0, 0.8, std::vector<uint8_t>(21, vk_enter));
  // 20 Esc give back the 20 pages kept, the main menu last.
  const double back_from = 4.0 + 21 * 0.8 + 0.5;
  d.taps(back_from, 0.8, std::vector<uint8_t>(20, vk_escape));
  const double main_at = back_from + 20 * 0.8;
  d.taps(main_at + 0.5, 1.2, {vk_escape, vk_enter});
  std::vector<mask_look> before_main, at_main;
  intro_run run(d);
  run.script = [&](int) {
    if (d.now() > main_at - 1.0 && d.now() < main_at - 0.8) before_main = texts_shown();
    if (d.now() > main_at && at_main.empty()) at_main = texts_shown();
  };
  EXPECT_EQ(run(), 0);
  const mask_look new_game = text_look(d.texts()[39], full);
  EXPECT_FALSE(shown(before_main, new_game));
  EXPECT_TRUE(shown(at_main, new_game));
}

}  // namespace

namespace {

TEST(Intro, WithoutItsArchiveItEndsWithItsText) {
  screen_driver d;
  temp_folder empty;
  flow::cd_path = empty.path() + "/";
  EXPECT_WORLD_FATAL(flow::intro(d.records, d.texts(), 0, 0), "unable to open file \"vmintro.dta\"\n");
}

TEST(Intro, AMissingMemberLeavesTheMenuWorking) {
  for (const char* member : {"intro.pic", "i_font1.spr", "intro.spr", "i_fog.xrf"}) {
    SCOPED_TRACE(member);
    temp_folder folder;
    archive_without("vmintro.dta", member, folder.path());
    screen_driver d;
    flow::cd_path = folder.path() + "/";
    d.taps(1.0, 1.0, {vk_escape, vk_enter});
    intro_run run(d);
    EXPECT_EQ(run(), 0);
  }
}

}  // namespace

namespace {

// The link of a network game as the title menu sees it: only which machine hosts.
struct network_role {
  flow::frame_link link;
  const flow::frame_link* before;
  explicit network_role(bool host) {
    link.is_host = host;
    before = flow::bind_frame_link(&link);
  }
  ~network_role() { flow::bind_frame_link(before); }
};

TEST(Intro, TheHostStartsANetworkGameFromItsPage) {
  screen_driver d;
  network_role role(true);
  d.records.settings.network = 1;   // the intro clears it first
  std::vector<mask_look> host_page;
  // New game, Network game, the name typed, Enter: the host's page (its
  // team start selected), Down to the rivalry start, Enter.
  d.taps(2.0, 1.2, {vk_enter, vk_down, vk_down, vk_enter});
  d.taps(7.0, 0.2, {'H', 'O'});
  d.taps(8.0, 1.2, {vk_enter, vk_down, vk_enter});
  intro_run run(d);
  run.script = [&](int) {
    if (d.now() > 9.0 && host_page.empty()) host_page = texts_shown();
  };
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(shown(host_page, text_look(d.texts()[20], full)));
  const flow::game_settings& s = d.records.settings;
  EXPECT_STREQ(s.names[0], "Ho");   // the host is player one
  EXPECT_EQ(s.players, 2);
  EXPECT_EQ(s.rivalry, 1);
  EXPECT_EQ(s.network, 1);
}

TEST(Intro, TheGuestTypesPlayerTwosNameAndANetworkPasswordOpensItsPage) {
  screen_driver d;
  network_role role(false);
  std::strcpy(d.records.passwords.records[80].text, "Wire");   // a network record
  std::vector<mask_look> password_page, guest_page;
  d.taps(2.0, 1.2, {vk_down, vk_enter});   // Password
  d.taps(4.5, 0.2, {'W', 'I', 'R', 'E'});
  d.tap(5.6, vk_enter);                    // a network password on the guest
  d.taps(7.0, 1.2, {vk_enter, vk_escape, vk_up, vk_enter, vk_down, vk_down, vk_enter});
  d.taps(15.5, 0.2, {'G', 'U'});
  d.taps(16.5, 1.5, {vk_enter, vk_enter});   // the guest's page: its start item
  intro_run run(d);
  run.script = [&](int) {
    if (d.now() > 6.8 && password_page.empty()) password_page = texts_shown();
    if (d.now() > 17.8 && guest_page.empty()) guest_page = texts_shown();
  };
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(shown(password_page, text_look(d.texts()[51], full)));
  EXPECT_TRUE(shown(guest_page, text_look(d.texts()[69], full)));
  const flow::game_settings& s = d.records.settings;
  EXPECT_STREQ(s.names[1], "Gu");   // the guest is player two
  EXPECT_EQ(s.network, 1);
  EXPECT_EQ(s.zone, 0);
  EXPECT_EQ(s.level, 0);
}

}  // namespace
