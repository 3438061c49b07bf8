// Whole zones played through play_zone over the test kit and a recording
// platform: how the passes follow one another, the music between them, the
// scenes whose files are missing, and what a death behind the level's
// message costs.
#include "flow/level_start.h"
#include "flow/policy.h"
#include "flow/session_phases.h"
#include "tests/flow/session_world.h"
#include "world/level_map.h"
#include "world/messages.h"
#include "world/object_table.h"
#include "world/player.h"
#include "world/tick.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {

using namespace flow_test;

constexpr uint8_t none = 255;
const char* const exit_cheat = "brickfjord";

// Esc dismisses the caption, a second Esc once it has gone opens the pause
// menu, then `key`.
uint8_t pause_menu(int frame, uint8_t key) {
  const auto& k = flow::policy::session_keys;
  return frame == 2 || frame == 10 ? k.escape : frame == 11 ? key : none;
}

// The key of frame `frame` that types `word` from the frame `from` on.
uint8_t typing(const char* word, int from, int frame) {
  const int i = frame - from;
  return i >= 0 && size_t(i) < std::strlen(word) ? uint8_t(std::toupper(uint8_t(word[i]))) : none;
}

struct ZoneSession : ::testing::Test, session_world {
  void SetUp() override { platform.ticks = 11; }
  flow::zone_result play() { return flow::play_zone(records, lang()); }
};

TEST_F(ZoneSession, AMissingPasswordSceneCountsAsPlayed) {
  level("l1_01-01.lev", test_level());
  platform.key_script = [](int, int frame) { return typing(exit_cheat, 2, frame); };
  EXPECT_EQ(play(), flow::result_zone_finished);
  // The level won raised the progress although its scene is missing; every
  // later level is missing too, so the zone ends.
  EXPECT_EQ(records.progress.modes[0].zones_opened, 1);
  EXPECT_EQ(records.progress.modes[0].levels_done, 1);
  EXPECT_EQ(records.settings.level, 10);
  EXPECT_EQ(platform.passes, 1);
  EXPECT_EQ(platform.tunes, (std::vector<std::string>{"game01.mod"}));
}

TEST_F(ZoneSession, AMissingGameOverSceneEndsTheGame) {
  level("l1_01-01.lev", test_level());
  records.settings.lives[0] = 1;
  // R in the pause menu restarts at the cost of the last life.
  platform.key_script = [](int, int frame) { return pause_menu(frame, flow::policy::session_keys.restart); };
  EXPECT_EQ(play(), flow::result_game_over);
  EXPECT_EQ(records.settings.lives[0], 0);
  EXPECT_EQ(records.settings.level, 0);
  EXPECT_EQ(platform.passes, 1);
}

TEST_F(ZoneSession, ZoneMusicRunsOnAndScenesBringTheirOwn) {
  level("l1_01-01.lev", test_level());
  level("d1_01-01.lev", fixtures::jlev_writer(38, 24), 60);
  level("l1_01-02.lev", test_level());
  const auto& k = flow::policy::session_keys;
  platform.key_script = [&](int pass, int frame) -> uint8_t {
    if (pass == 1) return typing(exit_cheat, 2, frame);
    if (pass == 2) return frame == 5 ? k.escape : none;       // the scene ends early
    return pause_menu(frame, k.quit[2]);
  };
  EXPECT_EQ(play(), flow::result_quit);
  EXPECT_EQ(records.settings.level, 1);
  EXPECT_EQ(platform.tunes, (std::vector<std::string>{"game01.mod", "password.mod", "game01.mod"}));
  // Play at a third of the saved volume, the scene at two thirds, faded out
  // at each end and back as it was when the session ends.
  EXPECT_EQ(platform.music_volumes.front(), 80u);
  EXPECT_NE(std::find(platform.music_volumes.begin(), platform.music_volumes.end(), 160u),
            platform.music_volumes.end());
  EXPECT_NE(std::find(platform.music_volumes.begin(), platform.music_volumes.end(), 0u),
            platform.music_volumes.end());
  EXPECT_EQ(platform.music, 240u);
  EXPECT_EQ(platform.effects, 180u);
  EXPECT_EQ(platform.count("load zone 0 effects 180"), 1);
  EXPECT_EQ(platform.count("free zone"), 1);
  EXPECT_EQ(platform.count("close scenes"), 3);
  EXPECT_EQ(world::object_table.count, 0);
}

TEST_F(ZoneSession, LevelsFreeWhatTheyHeld) {
  level("l1_01-01.lev", test_level());
  platform.key_script = [](int, int frame) { return pause_menu(frame, flow::policy::session_keys.quit[0]); };
  EXPECT_EQ(play(), flow::result_quit);
  EXPECT_EQ(world::object_table.count, 0);
  EXPECT_EQ(world::level_timer.created, 0);
  EXPECT_EQ(panels.sprites().in_use(), 0);
  EXPECT_FALSE(world::current_map.loaded());
  // Each level ends with its fade stopped and the palette black.
  EXPECT_EQ(platform.count("end fade"), 1);
}

// Team game: when one player dies the level ends behind the message; the
// partner dying after that costs no life.
TEST_F(ZoneSession, APartnerDyingBehindTheMessageKeepsItsLife) {
  records.settings.players = 2;
  level("l2c01-01.lev", test_level(2));
  flow::zone_session s{records, lang()};
  ASSERT_TRUE(flow::set_up_level(s));
  const uint8_t lives[2] = {world::player_progress.lives[0], world::player_progress.lives[1]};
  auto kill = [](int n) {
    world::begin_man_tick();
    world::player_list.at(n)->message(world::msg_hit, world::hit_fly_off);
    world::end_man_tick();
  };
  // Let the players arrive, then the first one dies.
  for (int i = 0; i < 20; ++i) flow::run_phase(s, 11);
  kill(0);
  for (int i = 0; i < 100 && s.phase == flow::phase_play; ++i) flow::run_phase(s, 1);
  ASSERT_EQ(s.phase, flow::phase_ending);
  EXPECT_EQ(s.level_end, flow::end_lost);
  EXPECT_EQ(world::player_progress.lives[0], lives[0] - 1);
  kill(1);
  for (int i = 0; i < 200 && s.phase != flow::phase_play; ++i) {
    s.frame_loop = true;
    flow::run_phase(s, 1);
    if (!s.frame_loop) break;
  }
  EXPECT_EQ(world::player_progress.lives[1], lives[1]);
  EXPECT_EQ(s.player_state[1], flow::part_playing);   // no longer counted
}

TEST(ZoneSessionFiles, ALevelWithoutItsOrderListOrCellsFileEndsWithItsMessage) {
  {
    session_world z;
    z.w.files().add("l1_01-01.lev", test_level().build());
    EXPECT_WORLD_FATAL(flow::play_zone(z.records, z.lang()), "error opening order-list file");
  }
  {
    session_world z(false);
    z.level("l1_01-01.lev", test_level());
    EXPECT_WORLD_FATAL(flow::play_zone(z.records, z.lang()), "error opening cells definition file");
  }
}

}  // namespace
