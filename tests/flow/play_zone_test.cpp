// Whole zones played end to end in the Windows build on the headless host:
// the screen opened as the game main opens it, the sound system started, a
// zone archive drawn by code, keys scripted on the virtual clock as a person
// would press them, and what the frames, the audio and the records show.
#include "common/rnd.h"
#include "data/archive.h"
#include "data/lang.h"
#include "fixtures/audio_probe.h"
#include "fixtures/order_writer.h"
#include "fixtures/temp_folder.h"
#include "flow/policy.h"
#include "flow/session_platform.h"
#include "flow/zone_session.h"
#include "platform/host/headless.h"
#include "tests/flow/test_levels.h"
#include "tests/kit/fatal_trap.h"
#include "tests/flow/zone_archive.h"
#include "winlib/clock.h"
#include "winlib/input.h"
#include "winlib/music.h"
#include "winlib/palette.h"
#include "winlib/screen.h"
#include "world/level_timer.h"
#include "world/object_table.h"
#include "world/panel_scene.h"
#include "world/player.h"
#include "world/random.h"
#include "world/sample_slots.h"
#include "world/scene.h"
#include "world/text_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace flow_test;
using fixtures::bytes;

constexpr uint8_t vk_escape = 0x1B, vk_right = 0x27, vk_left = 0x25;

// The frames of the session as the observer saw them: each pass of the level
// loop numbered from 1, each frame within it from 1.
struct watcher {
  int pass = 0, frame = 0;
  uint8_t last_phase = 255;
  std::function<void(const flow::zone_session&, int pass, int frame)> script;
  std::vector<std::string> levels;   // the level of each pass
};
watcher* watching = nullptr;

void observe(const flow::zone_session& s, int) {
  watcher& w = *watching;
  if (w.pass == 0 || (w.last_phase == flow::phase_fading && s.phase != flow::phase_fading)) {
    ++w.pass;
    w.frame = 0;
    w.levels.push_back(s.level_name);
  }
  ++w.frame;
  w.last_phase = s.phase;
  if (w.script) w.script(s, w.pass, w.frame);
}

// A key pressed now and let go a little later, as a person types it.
void tap(uint8_t vk) {
  host::headless::script_key(host::now_us() + 1000, vk, true);
  host::headless::script_key(host::now_us() + 150000, vk, false);
}
void hold(uint8_t vk, bool down) { host::headless::script_key(host::now_us() + 1000, vk, down); }

struct PlayZone : ::testing::Test {
  temp_folder dir;
  data::data_archive archive;
  std::vector<std::string> text_store = test_texts();
  std::vector<const char*> text_index;
  flow::game_records records = flow::start_records();
  watcher watch;
  std::vector<fixtures::arc_member> members = zone_files(0);

  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    // The volumes as at program start, whatever a test before changed.
    music_set_volume(255);
    effects_set_volume(255);
    for (const auto& t : text_store) text_index.push_back(t.c_str());
    records.settings.zone = 0;
    records.settings.level = 0;
    records.settings.players = 1;
    watching = &watch;
    flow::bind_frame_observer(observe);
  }
  void TearDown() override {
    flow::bind_frame_observer(nullptr);
    watching = nullptr;
    close_game();
  }
  // Closes what play() opened, in the game main's order.
  void close_game() {
    winlib::keyboard_off();
    winlib::mouse_close();
    closegraph();
    sound_stop();
    data::arc_close(archive);
  }

  void level(const std::string& name, const fixtures::jlev_writer& map, int seconds = 150) {
    members.push_back({name, map.build()});
    const std::string orders = fixtures::order_writer().time(seconds).text();
    members.push_back({name.substr(0, name.find('.')) + ".txt", bytes(orders.begin(), orders.end())});
  }

  // Opens what the game main opens before a game, then plays the zone.
  flow::zone_result play(const std::function<void()>& before_game = nullptr) {
    const std::string path = dir / "vmdemo.dta";
    EXPECT_TRUE(fixtures::write_file(path, fixtures::arc_build(members)));
    EXPECT_TRUE(data::arc_open(archive, path.c_str()));
    EXPECT_EQ(initgraph(800, 600, 0xE3, 8), 1);
    winlib::setpal_black();
    winlib::mouse_open();
    EXPECT_EQ(sound_start(), 1);
    winlib::keyboard_on(0);
    if (before_game) before_game();
    return flow::play_zone(records, {text_index.data(), text_index.size()});
  }

  static host::display_id display() { return host::headless::displays().front(); }
  static std::vector<uint8_t> frame() { return host::headless::frame_raw(display()); }

  // What every run leaves: no objects, no scenes, no timer sprites.
  void expect_all_freed() {
    EXPECT_EQ(world::object_table.count, 0);
    EXPECT_EQ(world::level_timer.created, 0);
    const world::panel_scene* panel = world::bind_panel_scene(nullptr);
    EXPECT_EQ(panel, nullptr);
    world::bind_panel_scene(panel);
    const world::sprite_scene* level = world::bind_level_scene(nullptr);
    EXPECT_EQ(level, nullptr);
    world::bind_level_scene(level);
    EXPECT_EQ(world::current_text_scene(), nullptr);
  }
};

// Pixels of an area of a frame.
bytes area(const std::vector<uint8_t>& f, int x, int y, int w, int h) {
  bytes out;
  for (int v = y; v < y + h; ++v)
    for (int u = x; u < x + w; ++u) out.push_back(f[size_t(v) * 800 + u]);
  return out;
}

bool any_lit(const bytes& pixels) {
  for (uint8_t p : pixels)
    if (p) return true;
  return false;
}

TEST_F(PlayZone, OnePlayerWinsTheFirstLevelSeesItsPasswordAndGoesOn) {
  level("l1_01-01.lev", test_level(1, 14));
  level("d1_01-01.lev", fixtures::jlev_writer(38, 24).border(backdrop_code), 60);
  level("l1_01-02.lev", test_level(1, 14));
  std::strcpy(records.passwords.records[0].text, "TRAVEL");

  std::vector<int> columns;
  std::vector<uint8_t> early, later, after_exit, scene_frame;
  uint32_t score_before = 0;
  int ending_frames = 0;
  bool caption_seen = false, caption_gone = false;
  std::string headline;
  watch.script = [&](const flow::zone_session& s, int pass, int frame) {
    const world::game_object* message = world::man_at(s.message_slot);
    if (pass == 1) {
      if (frame == 2) caption_seen = message && message->active;
      if (frame == 100) {
        caption_gone = !message || !message->active;
        early = this->frame();
        hold(vk_right, true);
      }
      if (frame == 180) later = this->frame();
      if (const world::game_object* p = world::player_list.at(0); p && s.phase == flow::phase_play) {
        columns.push_back(p->cell_x);
        score_before = uint32_t(world::player_progress.score[0]);
      }
      // The frame shown is the one drawn a frame before.
      if (s.phase == flow::phase_ending && ++ending_frames == 3) after_exit = this->frame();
    } else if (pass == 2) {
      if (frame == 1) hold(vk_right, false);
      if (frame == 40) {
        scene_frame = this->frame();
        headline = s.records.passwords.records[s.password_index].text;
        tap(vk_escape);
      }
    } else if (pass == 3) {
      if (frame == 150) tap(vk_escape);
      if (frame == 160) tap('Q');
    }
  };
  EXPECT_EQ(play(), flow::result_quit);

  ASSERT_EQ(watch.levels, (std::vector<std::string>{"l1_01-01.lev", "d1_01-01.lev", "l1_01-02.lev"}));
  EXPECT_TRUE(caption_seen);
  EXPECT_TRUE(caption_gone);
  // The player walked from its column to the exit.
  ASSERT_FALSE(columns.empty());
  EXPECT_EQ(columns.front(), 10);
  EXPECT_EQ(columns.back(), 14);
  // The level faded in: the frame shows the zone's colours, not black.
  ASSERT_EQ(early.size(), 800u * 600u);
  EXPECT_TRUE(any_lit(area(early, 40, 12, 720, 528)));
  // The timer's digits changed between the two frames; the score changed at
  // the exit.
  EXPECT_NE(area(early, 735, 580, 30, 20), area(later, 735, 580, 30, 20));
  EXPECT_GT(records.settings.score[0], score_before);
  ASSERT_EQ(after_exit.size(), 800u * 600u);
  EXPECT_NE(area(early, 150, 540, 150, 40), area(after_exit, 150, 540, 150, 40));
  // The password scene: its window darkens the middle of the screen and its
  // headline stands above it.
  ASSERT_EQ(scene_frame.size(), 800u * 600u);
  EXPECT_EQ(headline, "TRAVEL");
  EXPECT_TRUE(any_lit(area(scene_frame, 300, 120, 200, 40)));
  // The won level's password is earned.
  EXPECT_EQ(records.progress.modes[0].zones_opened, 1);
  EXPECT_EQ(records.progress.modes[0].levels_done, 1);
  EXPECT_EQ(records.settings.level, 1);
  // The audio holds the start sample's tone and the tune's.
  const std::vector<float> left = fixtures::audio_channel(host::headless::audio_captured(), 2, 0);
  bool start_tone = false, music_tone = false;
  const double music_hz = 7093789.2 / (2 * 428.0) / music_sample_period;
  for (size_t at = 0; at + 16384 < left.size(); at += 8192) {
    const double hz = fixtures::dominant_hz(left, 22050, at);
    start_tone |= std::abs(hz - start_sample_hz) < 20;
    music_tone |= std::abs(hz - music_hz) < 20;
  }
  EXPECT_TRUE(start_tone);
  EXPECT_TRUE(music_tone);
  expect_all_freed();
}

// The keys that leave a level through the pause menu: Esc once its caption
// has gone, then Q.
void quit_at(int frame, int at) {
  if (frame == at) tap(vk_escape);
  if (frame == at + 10) tap('Q');
}

TEST_F(PlayZone, TimeRunsOutTwiceAndTheGameIsOver) {
  level("l1_01-01.lev", test_level(1, 30), 2);
  level("o1_01.lev", fixtures::jlev_writer(38, 24).border(backdrop_code), 2);
  records.settings.lives[0] = 2;
  std::vector<bool> hit_by_time;
  watch.script = [&](const flow::zone_session& s, int pass, int) {
    if (pass <= 2 && s.phase == flow::phase_ending && hit_by_time.size() < size_t(pass))
      hit_by_time.push_back(world::timer_seconds(world::level_timer) == 0 && s.level_end == flow::end_lost);
  };
  EXPECT_EQ(play(), flow::result_game_over);
  EXPECT_EQ(watch.levels, (std::vector<std::string>{"l1_01-01.lev", "l1_01-01.lev", "o1_01.lev"}));
  EXPECT_EQ(hit_by_time, (std::vector<bool>{true, true}));
  EXPECT_EQ(records.settings.lives[0], 0);
  EXPECT_EQ(records.settings.level, 0);
  expect_all_freed();
}

TEST_F(PlayZone, InATeamGameOneDeathEndsTheLevelForBoth) {
  records.settings.players = 2;
  fixtures::jlev_writer team(38, 24);
  team.border(backdrop_code).row(floor_row, 1, 35, floor_code).cell(30, floor_row - 1, exit_code);
  team.object(10, floor_row - 1, 1).object(16, floor_row - 1, 2).object(12, floor_row - 1, 25);   // a flame between
  level("l2c01-01.lev", team);
  uint8_t partner_state = 0;
  watch.script = [&](const flow::zone_session& s, int pass, int frame) {
    if (pass == 1 && frame == 100) hold(vk_right, true);
    if (pass == 1 && s.phase == flow::phase_ending) partner_state = s.player_state[1];
    if (pass == 2 && frame == 1) hold(vk_right, false);
    if (pass == 2) quit_at(frame, 150);
  };
  EXPECT_EQ(play(), flow::result_quit);
  EXPECT_EQ(watch.levels, (std::vector<std::string>{"l2c01-01.lev", "l2c01-01.lev"}));
  EXPECT_EQ(partner_state, flow::part_playing);   // still standing when the level ended
  EXPECT_EQ(records.settings.lives[0], 3);
  EXPECT_EQ(records.settings.lives[1], 4);
  expect_all_freed();
}

TEST_F(PlayZone, TheExitCodeWinsTheLevel) {
  level("l1_01-01.lev", test_level(1, 30));
  level("d1_01-01.lev", fixtures::jlev_writer(38, 24).border(backdrop_code), 1);
  level("l1_01-02.lev", test_level(1, 30));
  const std::string code = "BRICKFJORD";
  watch.script = [&](const flow::zone_session&, int pass, int frame) {
    if (pass == 1 && frame >= 10 && frame < 10 + int(code.size()) * 4 && frame % 4 == 2)
      tap(uint8_t(code[size_t(frame - 10) / 4]));
    if (pass == 3) quit_at(frame, 150);
  };
  EXPECT_EQ(play(), flow::result_quit);
  EXPECT_EQ(watch.levels, (std::vector<std::string>{"l1_01-01.lev", "d1_01-01.lev", "l1_01-02.lev"}));
  EXPECT_EQ(records.progress.modes[0].levels_done, 1);
  EXPECT_EQ(records.settings.level, 1);
  EXPECT_EQ(records.settings.lives[0], 4);
  expect_all_freed();
}

TEST_F(PlayZone, WithTheEffectsSilentNoSampleIsLoadedAndTheVolumesComeBack) {
  level("l1_01-01.lev", test_level(1, 30));
  int most_samples = -1;
  uint32_t drawn = 0, seeded = 0;
  watch.script = [&](const flow::zone_session&, int, int frame) {
    most_samples = std::max(most_samples, world::samples_loaded());
    quit_at(frame, 150);
    // The level objects draw from the library's generator, so the seed a
    // network start gives it reaches them.
    if (frame == 5) {
      winlib::rnd_seed(1234);
      drawn = world::rnd(65536);
      uint32_t state = 1234;
      seeded = common::lcg_next(state) & 0xFFFF;
    }
  };
  EXPECT_EQ(play([] {
              music_set_volume(210);
              effects_set_volume(0);
            }),
            flow::result_quit);
  EXPECT_EQ(most_samples, 0);
  EXPECT_EQ(drawn, seeded);
  EXPECT_EQ(music_get_volume(), 210u);
  EXPECT_EQ(effects_get_volume(), 0u);
  expect_all_freed();
}

TEST_F(PlayZone, AZoneWithoutOneOfItsSpriteSetsEndsNamingIt) {
  for (const std::string& missing : zone_sprite_names(0)) {
    members = zone_files(0, {missing});
    level("l1_01-01.lev", test_level());
    std::string why;
    {
      kit::fatal_trap trap;
      try {
        play();
      } catch (const kit::fatal_error& e) {
        why = e.what();
      }
    }
    EXPECT_EQ(why, "unable to load sprite file '" + missing + "'");
    flow::current_platform().free_zone();
    EXPECT_EQ(world::object_table.count, 0);
    close_game();
    host::headless::reset();
  }
}

// The sample data set the build generates: its first level won by the exit
// code, its password scene ended, the second level begun and left.
TEST_F(PlayZone, TheSampleDataPlaysItsFirstLevels) {
  const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../../bin";
  ASSERT_TRUE(std::filesystem::exists(bin / "vmdemo.dta"));
  common::text_table lang;
  ASSERT_TRUE(data::load_lang(lang, (bin / "lang_w.lzt").c_str()));
  ASSERT_TRUE(data::arc_open(archive, (bin / "vmdemo.dta").c_str()));
  ASSERT_EQ(initgraph(800, 600, 0xE3, 8), 1);
  winlib::setpal_black();
  winlib::mouse_open();
  ASSERT_EQ(sound_start(), 1);
  winlib::keyboard_on(0);

  const std::string code = "BRICKFJORD";
  std::vector<uint8_t> play_frame;
  watch.script = [&](const flow::zone_session&, int pass, int frame) {
    if (pass == 1 && frame >= 10 && frame < 10 + int(code.size()) * 4 && frame % 4 == 2)
      tap(uint8_t(code[size_t(frame - 10) / 4]));
    if (pass == 1 && frame == 9) play_frame = this->frame();
    if (pass == 2 && frame == 40) tap(vk_escape);
    if (pass == 3) quit_at(frame, 150);
  };
  EXPECT_EQ(flow::play_zone(records, {lang.text, common::lang_texts_windows}), flow::result_quit);
  EXPECT_EQ(watch.levels, (std::vector<std::string>{"l1_01-01.lev", "d1_01-01.lev", "l1_01-02.lev"}));
  EXPECT_EQ(records.progress.modes[0].levels_done, 1);
  ASSERT_EQ(play_frame.size(), 800u * 600u);
  EXPECT_TRUE(any_lit(area(play_frame, 40, 12, 720, 528)));
  expect_all_freed();
  common::free_lang(lang);
}

}  // namespace
