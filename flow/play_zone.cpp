#include "flow/frame_link.h"
#include "flow/level_music.h"
#include "flow/level_start.h"
#include "flow/policy.h"
#include "flow/session_keys.h"
#include "flow/session_phases.h"
#include "flow/session_platform.h"
#include "flow/session_rules.h"
#include "flow/zone_session.h"
#include "world/controls.h"
#include "world/level_timer.h"
#include "world/player.h"
#include "world/score_popup.h"
#include "world/tick.h"

#include <span>

namespace flow {
namespace {

constexpr uint8_t no_key = 255;

frame_observer observer = nullptr;

// The session whose network controls the player objects read.
const zone_session* network_session = nullptr;

world::control_bits network_controls(int number) {
  const zone_session& s = *network_session;
  return number == local_player(s) ? s.local_controls : s.remote_controls;
}

// The frame's key: a letter goes to the cheats, Space in a network game to
// the message typing, and every key to the phase's keys. False when the
// link failed.
bool take_frame_key(zone_session& s, uint8_t key, bool from_peer) {
  if (key == no_key) return true;
  cheat_apply(cheat_key(s.typed, key), {std::span<uint8_t>(s.player_state), s.players_in_play});
  if (network_game(s) && key == policy::session_keys.space && !type_message(s, !from_peer)) return false;
  handle_key(s, key);
  return true;
}

void start_frame_loop(zone_session& s) {
  const session_platform& p = current_platform();
  p.save_background();
  world::run_tick();
  p.redraw(s.clip_height, true);
  p.present();
  p.fade_in();
  world::install_control_keys();
  p.restart_clock();
  p.present();
  s.frame_loop = true;
}

// One pass of the frame loop; false when the link failed.
bool run_frame(zone_session& s) {
  const session_platform& p = current_platform();
  p.present();
  uint8_t key = p.take_key();
  bool from_peer = false;
  int ticks = 1;
  if (network_game(s)) {
    if (!exchange_frame_input(s, key, from_peer, ticks)) return false;
  } else {
    ticks = frame_ticks(p.wait_ticks());
  }
  p.redraw(s.clip_height, true);
  if (!take_frame_key(s, key, from_peer)) return false;
  run_phase(s, ticks);
  if (!send_frame_state(s)) return false;
  if (observer) observer(s, ticks);
  return true;
}

// Lives and scores go back into the settings once a level is over.
void keep_player_progress(zone_session& s) {
  game_settings& g = s.records.settings;
  for (int n = 0; n < 2; ++n) {
    g.lives[n] = world::player_progress.lives[n];
    g.score[n] = uint32_t(world::player_progress.score[n]);
  }
}

// The timer's sprites go back while panel_scene exists; the level's state
// (objects, lists, map, order list) goes before the scenes they draw in.
void free_level(zone_session& s) {
  const session_platform& p = current_platform();
  world::timer_release(world::level_timer);
  reset_level(s);
  p.close_scenes();
  p.end_fade();
}

void play_level(zone_session& s) {
  start_frame_loop(s);
  bool linked = true;
  while (s.frame_loop && linked) linked = run_frame(s);
  keep_player_progress(s);
  if (linked) decide_next_pass(s);
}

}  // namespace

frame_observer bind_frame_observer(frame_observer next) {
  frame_observer before = observer;
  observer = next;
  return before;
}

zone_result play_zone(game_records& records, lang_texts texts) {
  zone_session s(records, texts);
  const session_platform& p = current_platform();
  s.saved_music_volume = p.music_volume();
  s.saved_effects_volume = p.effects_volume();
  s.music_state = music_none;
  s.more_levels = true;
  p.load_zone(records.settings.zone, s.saved_effects_volume);

  world::player_controls_fn controls_before = nullptr;
  if (network_game(s)) {
    network_session = &s;
    controls_before = world::set_player_controls_source(network_controls);
  }

  while (s.more_levels) {
    if (!set_up_level(s)) continue;
    play_level(s);
    free_level(s);
  }

  if (network_game(s)) {
    world::set_player_controls_source(controls_before);
    network_session = nullptr;
  }
  world::bind_popup_players(nullptr);
  p.free_zone();
  p.set_music_volume(s.saved_music_volume);
  p.set_effects_volume(s.saved_effects_volume);
  return zone_result(s.result);
}

}  // namespace flow
