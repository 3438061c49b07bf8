/*
 * Decides what a frame's deaths and a level's end mean, from the states and settings in the
 * session record. decide_next_pass runs after the frame loop and reads level_end: it either sets
 * the phase of another pass or stores a result and clears more_levels. A scene is a pass of its
 * own, so a won level with a password, or a lost game, comes through here twice: first to start
 * the scene, then to act on its end.
 */
#include "flow/session_rules.h"

#include "common/format.h"
#include "flow/level_setup.h"
#include "flow/policy.h"

#include <algorithm>
#include <cstring>

namespace flow {

int frame_ticks(int32_t elapsed_ticks) {
  return int(std::clamp<int32_t>(elapsed_ticks, 1, policy::max_frame_ticks));
}

bool level_won(int players, bool rivalry, const uint8_t player_state[2]) {
  if (players < 2) return player_state[0] == part_exit;
  if (rivalry) return player_state[0] == part_exit || player_state[1] == part_exit;
  return player_state[0] != part_died && player_state[1] != part_died;
}

bool game_is_over(int players, bool rivalry, const uint8_t lives[2]) {
  if (players < 2) return lives[0] == 0;
  if (rivalry) return lives[0] == 0 && lives[1] == 0;
  return lives[0] == 0 || lives[1] == 0;
}

std::string death_message(const lang_texts& texts, int players, const uint8_t player_state[2],
                          const uint8_t died[2], int32_t timer_seconds, const char (*names)[9]) {
  // The timer is tested first, so at 0 seconds the names and the number of players do not matter.
  if (timer_seconds <= 0) return texts[6];
  if (players < 2) return texts[3];
  const int q = player_state[0] == part_absent ? 1 : 0;
  // If player one is in the level and only player two died, q is 0, died[0] is 0 and named becomes
  // 1. If both died, named is 0 and the second line gets name 1.
  const int named = died[q] ? q : 1 - q;
  // strnlen stops at the 9 bytes of the array, so a name that fills it without a terminator is not
  // read past its end.
  auto name = [&](int n) { return std::string(names[n], strnlen(names[n], sizeof names[n])); };
  std::string text = common::format_checked("%s %s", {texts[3], name(named)}).text;
  if (died[0] && died[1]) text += common::format_checked("\n%s ", {texts[5]}).text + name(1 - named);
  return text;
}

int won_level_password(const zone_session& s) {
  const game_settings& g = s.records.settings;
  return common::find_password(s.records.passwords, policy::password_edition,
                               common::password_mode(g.players, g.rivalry != 0), g.zone, g.level,
                               policy::network_games ? g.network : 0);
}

namespace {

// The level after the current one, or the end of the zone.
void next_level(zone_session& s) {
  // The level number is raised even past the last level, where it equals zone_level_count and the
  // session ends.
  game_settings& g = s.records.settings;
  g.level = uint8_t(g.level + 1);
  s.phase = phase_play;
  if (g.level >= zone_level_count) {
    s.result = result_zone_finished;
    s.more_levels = false;
  }
}

void end_session(zone_session& s, uint8_t result) {
  s.result = result;
  s.more_levels = false;
}

}  // namespace

void decide_next_pass(zone_session& s) {
  const game_settings& g = s.records.settings;
  switch (s.level_end) {
    case end_lost:
    case end_restart:
      s.phase = game_is_over(g.players, g.rivalry != 0, g.lives) ? phase_game_over : phase_play;
      break;
    case end_won:
      s.password_index = won_level_password(s);
      // The level number stays put while the password is shown; the scene's end_password then
      // advances it.
      if (s.password_index >= 0) s.phase = phase_password;
      else next_level(s);
      break;
    case end_quit: end_session(s, result_quit); break;
    case end_password: next_level(s); break;
    case end_game_over: end_session(s, result_game_over); break;
    default: break;
  }
}

bool is_scene_phase(uint8_t phase) { return phase == phase_password || phase == phase_game_over; }

}  // namespace flow
