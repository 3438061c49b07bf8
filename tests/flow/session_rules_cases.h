// The zone session's decisions, shared by the Windows and the DOS build's
// tests: the including file names the suites through SESSION_SUITE.
#pragma once

#include "flow/policy.h"
#include "flow/session_keys.h"
#include "flow/session_phases.h"
#include "flow/session_rules.h"
#include "tests/flow/session_fakes.h"
#include "world/level_timer.h"
#include "world/player.h"
#include "world/samples.h"

#include <gtest/gtest.h>

namespace session_cases {

using namespace flow;

// A session over the build's start records and a handful of texts.
struct session_fixture {
  const char* text_table[12] = {"over", "Password", "Paused menu", "Life lost", "Pause",
                                "and", "Time is up", "Level won", "", "", "Game over", ""};
  game_records records = start_records();
  // The session works on `records` itself, not on a copy: tests set the game up through `records`
  // and read the new level back from it. `records` is declared first so that it exists by then.
  zone_session s{records, lang_texts{text_table, 12}};
  flow_fakes::level_scene scene;
  flow_fakes::text_scene texts;
  flow_fakes::samples samples;
  flow_fakes::recording_platform platform;
  flow_fakes::clean_world clean;   // last: the objects go before their scenes

  session_fixture(int players = 1, int rivalry = 0) {
    records.settings.players = uint8_t(players);
    records.settings.rivalry = uint8_t(rivalry);
  }
  // The text the session shows now, or "" when its object is gone.
  std::string message() {
    // Follows the chain from the message object to its sprite slot, to the mask in that slot's
    // record, to the text last rendered into that mask. A mask without a rendered text reads as
    // "".
    world::game_object* o = message_object(s);
    if (!o || o->sprite < 0) return "";
    return texts.shown[scene.sprites[size_t(o->sprite)].mask];
  }
};

// A frame takes at least 1 tick and at most policy::max_frame_ticks. The case of 3 also needs each
// build's cap to be 3 or more.
TEST(SESSION_SUITE(SessionRules), FrameTicksStayWithinTheBuildsCap) {
  EXPECT_EQ(frame_ticks(0), 1);
  EXPECT_EQ(frame_ticks(-40), 1);
  EXPECT_EQ(frame_ticks(3), 3);
  EXPECT_EQ(frame_ticks(policy::max_frame_ticks), policy::max_frame_ticks);
  EXPECT_EQ(frame_ticks(5000), policy::max_frame_ticks);
}

// One player wins by reaching the exit. Partners need one of them out and none dead, so exit with
// absent wins and exit with died does not. For rivals one at the exit is enough, even if the other
// died.
TEST(SESSION_SUITE(SessionRules), WinnerByPlayersRivalryAndStates) {
  struct {
    int players, rivalry;
    uint8_t a, b;
    bool won;
  } cases[] = {
      {1, 0, part_exit, part_absent, true},  {1, 0, part_died, part_absent, false},
      {1, 1, part_exit, part_died, true},    // one player: rivalry does not count
      {2, 0, part_exit, part_exit, true},    {2, 0, part_exit, part_died, false},
      {2, 0, part_exit, part_absent, true},  // a partner without lives was not placed
      {2, 0, part_absent, part_died, false}, {2, 1, part_died, part_exit, true},
      {2, 1, part_died, part_died, false},   {2, 1, part_exit, part_exit, true},
  };
  for (auto c : cases) {
    const uint8_t state[2] = {c.a, c.b};
    EXPECT_EQ(level_won(c.players, c.rivalry, state), c.won) << c.players << c.rivalry << int(c.a) << int(c.b);
  }
}

// Partners share their fate: {2, 0, 3, 0} is over because one has no lives left. Rivals play on
// until both are at 0. With one player the second count is ignored, as in {1, 0, 0, 4}, and
// rivalry changes nothing.
TEST(SESSION_SUITE(SessionRules), GameOverByPlayersRivalryAndLives) {
  struct {
    int players, rivalry;
    uint8_t a, b;
    bool over;
  } cases[] = {
      {1, 0, 0, 4, true}, {1, 0, 1, 0, false}, {1, 1, 0, 3, true},  {2, 0, 0, 3, true},
      {2, 0, 3, 0, true}, {2, 0, 1, 1, false}, {2, 1, 0, 3, false}, {2, 1, 0, 0, true},
  };
  for (auto c : cases) {
    const uint8_t lives[2] = {c.a, c.b};
    EXPECT_EQ(game_is_over(c.players, c.rivalry, lives), c.over) << c.players << c.rivalry << int(c.a) << int(c.b);
  }
}

TEST(SESSION_SUITE(SessionRules), DeathMessageNamesWhoDied) {
  const char* t[7] = {"", "", "", "Lost", "", "and", "Time"};
  const lang_texts texts{t, 7};
  const char names[2][9] = {"Ana", "Bo"};
  const uint8_t both[2] = {part_died, part_died};
  // With player one absent, Bo is named first: both flags set give "Lost Bo\nand Ana". The flags
  // themselves stay by player, so {0, 1} means Bo in either state.
  const uint8_t two_absent[2] = {part_absent, part_died};
  struct {
    int players;
    const uint8_t* state;
    uint8_t died_a, died_b;
    int seconds;
    const char* want;
  } cases[] = {
      {1, both, 1, 0, 20, "Lost"},
      {2, both, 1, 0, 20, "Lost Ana"},
      {2, both, 0, 1, 20, "Lost Bo"},              // q is player one, the other died
      {2, two_absent, 0, 1, 20, "Lost Bo"},        // player one absent: q is player two
      {2, both, 1, 1, 20, "Lost Ana\nand Bo"},
      {2, two_absent, 1, 1, 20, "Lost Bo\nand Ana"},
      {2, both, 1, 1, 0, "Time"},                  // the timer shows 0 seconds
      {1, both, 1, 0, 0, "Time"},
  };
  for (auto c : cases) {
    const uint8_t died[2] = {c.died_a, c.died_b};
    EXPECT_EQ(death_message(texts, c.players, c.state, died, c.seconds, names), c.want);
  }
}

// The end of a level may need one more pass before the zone moves on. Losing the last life leads
// to the game-over scene with more_levels still true, and end_game_over then stops with
// result_game_over. Winning level 9 first gives phase_password at level 9; end_password afterwards
// raises it to 10 and reports the zone finished.
TEST(SESSION_SUITE(SessionRules), NextPassByLevelEndAndPasswordRecord) {
  // Zone 0 has a password after levels 0 and 1, not after level 2.
  struct {
    uint8_t level_end, level;
    uint8_t lives;
    uint8_t phase;
    int want_level;
    bool more;
    uint8_t result;
  } cases[] = {
      {end_lost, 2, 2, phase_play, 2, true, 0},
      {end_lost, 2, 0, phase_game_over, 2, true, 0},
      {end_restart, 2, 1, phase_play, 2, true, 0},
      {end_restart, 2, 0, phase_game_over, 2, true, 0},
      {end_won, 1, 2, phase_password, 1, true, 0},   // the scene of the level won plays first
      {end_won, 2, 2, phase_play, 3, true, 0},       // no record: straight on
      {end_won, 9, 2, phase_password, 9, true, 0},
      {end_quit, 2, 2, phase_play, 2, false, result_quit},
      {end_password, 1, 2, phase_play, 2, true, 0},
      {end_password, 9, 2, phase_play, 10, false, result_zone_finished},
      {end_game_over, 2, 0, phase_play, 2, false, result_game_over},
  };
  for (auto c : cases) {
    session_fixture f;
    f.records.settings.zone = 0;
    f.records.settings.level = c.level;
    f.records.settings.lives[0] = c.lives;
    f.s.level_end = c.level_end;
    decide_next_pass(f.s);
    EXPECT_EQ(f.s.phase, c.phase) << int(c.level_end) << " " << int(c.level);
    EXPECT_EQ(f.records.settings.level, c.want_level) << int(c.level_end);
    EXPECT_EQ(f.s.more_levels, c.more) << int(c.level_end);
    EXPECT_EQ(f.s.result, c.result) << int(c.level_end);
    // password_index is read only for a pass into phase_password, where a record was found. Mode 1
    // is that of the fixture's one player without rivalry.
    if (c.phase == phase_password) {
      const common::password_record& r = f.records.passwords.records[f.s.password_index];
      EXPECT_EQ(r.level, c.level);
      EXPECT_EQ(r.mode, 1);
    }
  }
}

TEST(SESSION_SUITE(SessionRules), WonLevelFindsTheRecordOfItsKindOfGame) {
  struct {
    int players, rivalry, network, zone, level;
  } cases[] = {{1, 0, 0, 0, 1}, {2, 0, 0, 1, 3}, {2, 1, 0, 4, 7}, {1, 1, 0, 2, 5}, {2, 0, 1, 0, 0}, {2, 1, 1, 3, 9}};
  for (auto c : cases) {
    session_fixture f(c.players, c.rivalry);
    f.records.settings.network = uint8_t(c.network);
    f.records.settings.zone = uint8_t(c.zone);
    f.records.settings.level = uint8_t(c.level);
    const int i = won_level_password(f.s);
    ASSERT_GE(i, 0);
    const common::password_record& r = f.records.passwords.records[i];
    EXPECT_EQ(r.zone, c.zone);
    EXPECT_EQ(r.level, c.level);
    EXPECT_EQ(r.mode, common::password_mode(c.players, c.rivalry));
    // The network byte takes part only where the build has network games.
    EXPECT_EQ(r.network, policy::network_games ? c.network : 1);
  }
  session_fixture f;
  f.records.settings.zone = 1;
  f.records.settings.level = 0;
  EXPECT_EQ(won_level_password(f.s), -1);
}

// A null entry inside the table, an index past either end and a table never filled in all read as
// "", so callers get a string they can use without a null check.
TEST(SESSION_SUITE(SessionRules), TextsPastTheFileReadAsEmpty) {
  const char* t[3] = {"a", nullptr, "c"};
  const lang_texts texts{t, 3};
  EXPECT_STREQ(texts[0], "a");
  EXPECT_STREQ(texts[1], "");
  EXPECT_STREQ(texts[3], "");
  EXPECT_STREQ(texts[56], "");
  EXPECT_STREQ(texts[-1], "");
  EXPECT_STREQ((lang_texts{})[0], "");
}

TEST(SESSION_SUITE(SessionKeys), EscDismissesTheCaptionFirstAndThenPauses) {
  session_fixture f;
  // The caption has to be up before the first Esc, because that press goes to it: the caption is
  // sent off and play goes on.
  show_message(f.s, 400, 200, "Level 1 - 1", 45);
  const policy::session_key_codes& k = policy::session_keys;
  handle_key(f.s, k.escape);
  EXPECT_EQ(f.s.phase, phase_play);
  EXPECT_EQ(message_object(f.s)->message(world::msg_query, 0), 1);   // rising
  // Once the caption is gone, Esc opens the pause menu in its place.
  message_object(f.s)->active = 0;
  handle_key(f.s, k.escape);
  EXPECT_EQ(f.s.phase, phase_pause_menu);
  EXPECT_EQ(f.message(), "Paused menu");
  EXPECT_EQ(world::object_table.count, 1);
  handle_key(f.s, k.escape);
  EXPECT_EQ(f.s.phase, phase_play);
  EXPECT_EQ(message_object(f.s)->message(world::msg_query, 0), 1);
}

TEST(SESSION_SUITE(SessionKeys), QuitKeysEndTheLevelFromThePauseMenu) {
  for (uint8_t key : policy::session_keys.quit) {
    session_fixture f;
    f.s.phase = phase_pause_menu;
    // The phase is set by hand, so the text that comes with the menu has to be shown by hand too;
    // the test then sees it sent off.
    show_message(f.s, 400, 200, "Paused menu", 40000);
    handle_key(f.s, key);
    EXPECT_EQ(f.s.phase, phase_ending) << int(key);
    EXPECT_EQ(f.s.level_end, end_quit);
    EXPECT_EQ(message_object(f.s)->message(world::msg_query, 0), 1);
  }
  // Outside the pause menu they do nothing.
  session_fixture f;
  handle_key(f.s, policy::session_keys.quit[0]);
  EXPECT_EQ(f.s.phase, phase_play);
}

TEST(SESSION_SUITE(SessionKeys), RestartCostsEveryPlayingPlayerALife) {
  session_fixture f(2);
  f.s.phase = phase_pause_menu;
  f.s.player_state[0] = part_playing;
  f.s.player_state[1] = part_exit;   // already out: keeps its lives
  // The running level's lives are kept in world::player_progress, not in records.settings.lives,
  // so the cost of a restart is looked for there.
  world::player_progress.lives[0] = 3;
  world::player_progress.lives[1] = 3;
  handle_key(f.s, policy::session_keys.restart);
  EXPECT_EQ(f.s.phase, phase_ending);
  EXPECT_EQ(f.s.level_end, end_restart);
  EXPECT_EQ(world::player_progress.lives[0], 2);
  EXPECT_EQ(world::player_progress.lives[1], 3);
  EXPECT_EQ(f.message(), "Life lost");
  // A playing player without lives loses none.
  f.s.phase = phase_pause_menu;
  world::player_progress.lives[0] = 0;
  handle_key(f.s, policy::session_keys.restart);
  EXPECT_EQ(world::player_progress.lives[0], 0);
}

TEST(SESSION_SUITE(SessionKeys), PauseInAndOutPlaysItsTwoSamples) {
  session_fixture f;
  const uint8_t pause = policy::session_keys.pause;
  handle_key(f.s, pause);
  EXPECT_EQ(f.s.phase, phase_pause);
  EXPECT_EQ(f.message(), "Pause");
  handle_key(f.s, policy::session_keys.escape);   // Esc does not leave the pause
  EXPECT_EQ(f.s.phase, phase_pause);
  handle_key(f.s, pause);
  EXPECT_EQ(f.s.phase, phase_play);
  // Exactly two entries in this order: the Esc pressed in between made no sound.
  EXPECT_EQ(f.samples.played, (std::vector<int>{world::sample_cink1, world::sample_cink2}));
}

TEST(SESSION_SUITE(SessionKeys), EscAndFireEndAScene) {
  for (uint8_t phase : {phase_password, phase_game_over}) {
    session_fixture f;
    f.s.phase = phase;
    f.s.scene_countdown = 600;
    handle_key(f.s, policy::session_keys.escape);
    // Esc does not start the fade itself. It empties the countdown, and the next run_phase turns
    // that into phase_fading.
    EXPECT_EQ(f.s.scene_countdown, 0);
    show_message(f.s, 400, 140, "Game over", 10000);
    run_phase(f.s, 1);
    EXPECT_EQ(f.s.phase, phase_fading);
    EXPECT_EQ(f.s.level_end, phase == phase_password ? end_password : end_game_over);
    EXPECT_EQ(f.platform.count("fade out"), 1);
  }
  // Fire held on a player's controls ends the scene at the next frame.
  session_fixture f;
  f.s.phase = phase_game_over;
  f.s.scene_countdown = 600;
  f.s.records.settings.network = 1;
  f.s.remote_controls = world::control_fire;
  run_phase(f.s, 1);
  if (policy::network_games) {
    EXPECT_EQ(f.s.phase, phase_fading);
  } else {
    EXPECT_EQ(f.s.phase, phase_game_over);   // no network: the devices are read
    EXPECT_EQ(f.s.scene_countdown, 599);
  }
}

TEST(SESSION_SUITE(SessionPhases), FadingOutLowersTheSoundUnlessRestarting) {
  session_fixture f;
  f.s.saved_music_volume = 240;
  f.s.saved_effects_volume = 200;
  f.s.music_factor = 1;
  f.s.phase = phase_fading;
  // Fixed point with 16 bits of fraction, so 0x10000 is a factor of 1. Each tick takes 655 off,
  // about a hundredth, so a whole fade lasts just over 100 ticks.
  f.s.fade_factor = 0x10000;
  f.s.end_countdown = 30;
  f.s.level_end = end_lost;
  run_phase(f.s, 50);   // half the fade
  EXPECT_EQ(f.s.fade_factor, 0x10000 - 50 * 655);
  // The factor is now 32786. 80 is a third of the saved 240, at music_factor 1: 80 * 32786 + 32768
  // is 2655648, and >> 16 makes that 40. Adding 0x8000 rounds to the nearest. The effects keep
  // their whole 200 and come to 100.
  EXPECT_EQ(f.platform.music, uint32_t((80ull * uint32_t(f.s.fade_factor) + 0x8000) >> 16));
  EXPECT_EQ(f.platform.effects, uint32_t((200ull * uint32_t(f.s.fade_factor) + 0x8000) >> 16));
  f.s.frame_loop = true;
  // 60 ticks would take 39300 off the 32786 left; the factor stops at 0 instead of going negative.
  run_phase(f.s, 60);
  EXPECT_EQ(f.s.fade_factor, 0);
  EXPECT_EQ(f.platform.music, 0u);
  EXPECT_FALSE(f.s.frame_loop);   // no message, countdown and fade over

  // From here on r's scenes and platform are the bound ones. f lives until the end of the test but
  // must not be run again.
  session_fixture r;
  r.s.phase = phase_fading;
  r.s.level_end = end_restart;
  r.s.frame_loop = true;
  r.s.end_countdown = 30;
  run_phase(r.s, 1);
  // Checks the list of calls, not the volume: even setting the same volume again would show here.
  EXPECT_TRUE(r.platform.music_volumes.empty());
}

}  // namespace session_cases
