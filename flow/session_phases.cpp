/*
 * Advances the session by one frame, with run_phase choosing the work by phase. Play runs the
 * world, then the timer, then counts the players who left, and moves to the ending phase when the
 * level is decided. The ending waits behind its message and then starts the fade; password and
 * game-over scenes go to the fade directly. The fade's last frame clears frame_loop, which is how
 * the level's loop learns that it is over. level_end must be set before the fade starts, since the
 * fade reads it.
 */
#include "flow/session_phases.h"

#include "flow/frame_link.h"
#include "flow/session_keys.h"
#include "flow/session_platform.h"
#include "flow/session_rules.h"
#include "world/controls.h"
#include "world/level_timer.h"
#include "world/messages.h"
#include "world/object_table.h"
#include "world/player.h"
#include "world/tick.h"

#include <algorithm>

namespace flow {
namespace {

constexpr int32_t end_ticks = 30;
constexpr int32_t fade_step = 655;   // 16.16 a tick: about 100 ticks in all
constexpr int32_t message_lifetime = 120;
// msg_query 0 asks a player out of play whether it left by the exit (1) or
// died (0), and the session's text whether it has finished showing.
constexpr intptr_t query_done = 0;

// Fire held on any player's controls: each player's device, or in a network
// game the controls of both machines.
bool fire_held(const zone_session& s) {
  // A network game tests the controls already gathered for both machines; otherwise the devices
  // are read here, for at most two players.
  const game_settings& g = s.records.settings;
  if (network_game(s))
    return ((s.local_controls | s.remote_controls) & world::control_fire) != 0;
  for (int n = 0; n < g.players && n < 2; ++n)
    if (world::read_controls(g.control[n]) & world::control_fire) return true;
  return false;
}

void run_ticks(int ticks) {
  for (int i = 0; i < ticks; ++i) world::run_tick();
}

// One update of the session's text, as the paused phases and a restart give it.
void update_message(const zone_session& s) {
  // The world does not tick in these phases, so the text is updated by itself, inside the same
  // begin and end calls for object ticks.
  world::game_object* o = message_object(s);
  if (!o || !o->active) return;
  world::begin_man_tick();
  o->update();
  world::end_man_tick();
}

world::game_object* player_object(int number) { return world::player_list.at(number); }

void begin_fade_out(zone_session& s) {
  current_platform().fade_out();
  s.end_countdown = end_ticks;
  s.fade_factor = 0x10000;
  s.phase = phase_fading;
}

// Who left play this frame: by the exit, or dead (a life gone).
void count_players_out(zone_session& s) {
  for (int n = 0; n < 2; ++n) {
    if (s.player_state[n] != part_playing) continue;
    world::game_object* o = player_object(n);
    if (!o || o->active) continue;
    if (o->message(world::msg_query, query_done) == 0) {
      s.player_state[n] = part_died;
      auto* p = static_cast<world::player*>(o);
      uint8_t& lives = world::player_progress.lives[p->number & 1];
      if (lives > 0) --lives;
      s.deaths[n] = 1;
      ++s.frame_deaths;
    } else {
      s.player_state[n] = part_exit;
    }
    if (s.players_in_play > 0) --s.players_in_play;
  }
}

void play_frame(zone_session& s, int ticks) {
  const game_settings& g = s.records.settings;
  run_ticks(ticks);
  // Running out of time does not end the level by itself: players still active are hit, and
  // count_players_out picks them up once their objects go inactive.
  if (!world::timer_tick(world::level_timer, ticks)) {
    for (int n = 0; n < 2; ++n) {
      world::game_object* o = player_object(n);
      if (s.player_state[n] == part_playing && o && o->active) o->message(world::msg_hit, world::hit_fly_off);
    }
  }
  count_players_out(s);
  if (s.frame_deaths) {
    const char(*names)[9] = g.names;
    std::string text = death_message(s.texts, g.players, s.player_state, s.deaths,
                                     world::timer_seconds(world::level_timer), names);
    show_message(s, 400, 200, text.c_str(), message_lifetime);
    // In a team game one death loses the level at once, even if the partner is still playing; in a
    // rivalry game the other plays on.
    if (g.players >= 2 && !g.rivalry) {
      s.phase = phase_ending;
      s.level_end = end_lost;
    }
  }
  // This comes after the death check and has the last word on level_end when nobody is left in
  // play.
  if (s.players_in_play == 0) {
    const bool won = level_won(g.players, g.rivalry != 0, s.player_state);
    s.level_end = won ? end_won : end_lost;
    s.phase = phase_ending;
    if (won) show_message(s, 400, 200, s.texts[7], message_lifetime);
  }
}

void scene_frame(zone_session& s, int ticks) {
  run_ticks(ticks);
  // Fire zeroes the countdown before the subtraction, so the scene ends in this same frame.
  if (fire_held(s)) s.scene_countdown = 0;
  s.scene_countdown -= ticks;
  if (s.scene_countdown > 0) return;
  dismiss_message(s);
  // The phase still names the scene here; begin_fade_out overwrites it, so the end must be chosen
  // first.
  s.level_end = s.phase == phase_password ? end_password : end_game_over;
  begin_fade_out(s);
}

// The level goes on moving behind its message, except after a restart.
void ending_updates(const zone_session& s, int ticks) {
  if (s.level_end != end_restart) {
    run_ticks(ticks);
    return;
  }
  for (int i = 0; i < ticks; ++i) update_message(s);
}

uint32_t faded(uint32_t volume, int32_t factor) {
  return uint32_t((uint64_t(volume) * uint32_t(factor) + 0x8000) >> 16);
}

void fading_frame(zone_session& s, int ticks) {
  ending_updates(s, ticks);
  // Stopping at 0 keeps the factor from going negative, which faded would turn into a huge
  // unsigned value.
  s.fade_factor = std::max<int32_t>(0, s.fade_factor - ticks * fade_step);
  // After a restart the volumes stay as they are; only the picture fades.
  if (s.level_end != end_restart) {
    const session_platform& p = current_platform();
    p.set_music_volume(faded(s.saved_music_volume * s.music_factor / 3, s.fade_factor));
    p.set_effects_volume(faded(s.saved_effects_volume, s.fade_factor));
  }
  s.end_countdown -= ticks;
  // The message, the countdown and the sound factor finish at different times, and the loop goes
  // on until the last is done. At 655 a tick the factor needs 101 single ticks to reach 0, well
  // beyond the 30 of the countdown.
  if (!message_active(s) && s.end_countdown <= 0 && s.fade_factor == 0) s.frame_loop = false;
}

}  // namespace

void run_phase(zone_session& s, int ticks) {
  // These describe one frame only; left over from the last one, they would announce the same death
  // again.
  s.deaths[0] = s.deaths[1] = 0;
  s.frame_deaths = 0;
  switch (s.phase) {
    case phase_play: play_frame(s, ticks); break;
    case phase_pause_menu:
    case phase_pause: update_message(s); break;
    case phase_password:
    case phase_game_over: scene_frame(s, ticks); break;
    case phase_ending:
      ending_updates(s, ticks);
      if (world::game_object* o = message_object(s); o && o->message(world::msg_query, query_done) != 0)
        begin_fade_out(s);
      break;
    case phase_fading: fading_frame(s, ticks); break;
    default: break;
  }
}

}  // namespace flow
