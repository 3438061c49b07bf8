/*
 * Prepares one level of a zone session, from its file name to its first picture. set_up_level
 * clears what the last level left, loads the files for the current phase, then sets the music and
 * the players, draws the static picture, and adds what play or a scene needs on top. The steps
 * share the session, its settings and the world's player progress, and later ones read what
 * earlier ones stored. When the level cannot be loaded, the session is moved on or ended instead
 * and the caller gets false.
 */
#include "flow/level_start.h"

#include "common/format.h"
#include "flow/frame_link.h"
#include "flow/level_music.h"
#include "flow/level_setup.h"
#include "flow/session_keys.h"
#include "flow/session_platform.h"
#include "flow/session_rules.h"
#include "world/ceiling_ambient.h"
#include "world/fatal.h"
#include "world/ground_ambient.h"
#include "world/level_map.h"
#include "world/level_state.h"
#include "world/level_timer.h"
#include "world/object_table.h"
#include "world/player.h"
#include "world/policy.h"
#include "world/samples.h"
#include "world/scene.h"
#include "world/score_popup.h"
#include "world/status_panel.h"
#include "world/text_object.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace flow {
namespace {

constexpr int32_t caption_lifetime = 45;
constexpr int32_t scene_text_lifetime = 10000;
constexpr int play_clip_height = 528;

// The groups of the zone's combined set the session draws from.
enum : int { frame_group = 1, shadow_group = 8, backdrop_group = 9 };
constexpr int scene_window_mask = 8;   // in the shadow group

// Kept at file scope because its address is handed to bind_popup_players; a local variable would
// be gone when set_up_players returns.
world::popup_players popup_names;

music_kind music_of(uint8_t phase) {
  if (phase == phase_password) return music_password;
  if (phase == phase_game_over) return music_game_over;
  return music_zone;
}

level_kind kind_of(uint8_t phase) {
  if (phase == phase_password) return level_kind::password;
  if (phase == phase_game_over) return level_kind::game_over;
  return level_kind::play;
}

// A level_scene sprite shown at once.
int show_sprite(int mask, int x, int y, int z, uint8_t drawer = 0, bool translucent = false) {
  const world::policy::sprite_flag_bits& f = world::policy::sprite_flags;
  int slot = world::scene_geti();
  world::sprite_record r = world::scene_get(slot);
  r.x = int16_t(x);
  r.y = int16_t(y);
  r.z = int16_t(z);
  r.mask = uint16_t(mask);
  r.drawer = drawer;
  r.flags |= f.allocated | f.visible | f.redraw | (translucent ? f.translucent : 0);
  world::scene_put(slot, r);
  return slot;
}

// Fits the platform's call to the backdrop_sink type; the context pointer is not needed, as the
// platform is reached through current_platform.
void to_backdrop(void*, int mask, const cell_position& at) {
  current_platform().backdrop_sprite(mask, at.x, at.y, at.z);
}

// The level's file could not be loaded: a play level is passed over; a
// missing password scene counts as one that has played (the progress is
// raised all the same); a missing game-over scene ends the game.
void level_missing(zone_session& s) {
  game_settings& g = s.records.settings;
  if (s.phase == phase_game_over) {
    s.result = result_game_over;
    s.more_levels = false;
    return;
  }
  if (s.phase == phase_password) {
    // The same step set_up_scene takes for a password scene that is there, so a missing file does
    // not cost the players their progress.
    common::raise_progress(s.records.progress.modes[game_mode(g)], g.zone, g.level);
    s.phase = phase_play;
  }
  // Copied to an int because skip_missing_level changes its argument by reference and the setting
  // is one byte. A missing password scene comes through here too, so the level index moves on.
  int level = g.level;
  if (!skip_missing_level(level)) {
    s.result = result_zone_finished;
    s.more_levels = false;
  }
  g.level = uint8_t(level);
}

}  // namespace

void reset_level(zone_session& s) {
  world::reset_level_state();
  // The reset empties the scene, so a slot number kept from the last level would no longer name
  // this session's message.
  s.message_slot = -1;
  s.player_state[0] = s.player_state[1] = part_absent;
  s.players_in_play = 0;
}

void set_up_players(zone_session& s) {
  const game_settings& g = s.records.settings;
  world::player_progress_t& p = world::player_progress;
  p.players = g.players < 2 ? 1 : 2;
  for (int n = 0; n < 2; ++n) {
    std::memcpy(s.names[n], g.names[n], sizeof s.names[n]);
    // A name that fills its whole field has no closing zero, so one is forced in.
    s.names[n][sizeof s.names[n] - 1] = 0;
    // The progress record points into the session's own copy of the name, so the session must
    // outlive its use.
    p.name[n] = s.names[n];
    p.score[n] = int32_t(g.score[n]);
    p.lives[n] = g.lives[n];
    p.icon[n] = g.counter[n];
    p.device[n] = g.control[n];
    // Without a network both players are at this machine; with one, just the one local_player
    // names.
    p.local[n] = !network_game(s) || n == local_player(s);
  }
  p.caption = s.texts[9];
  popup_names = {p.players, s.names};
  world::bind_popup_players(&popup_names);
}

void draw_static_picture(zone_session& s) {
  const session_platform& pf = current_platform();
  const game_settings& g = s.records.settings;
  // Clears the whole screen before anything is laid on it.
  pf.fill(0, 0, 800, 600, pf.dark_index());
  // The scenes are opened before the first sprite is taken, with the panel sprites for one or two
  // players plus the timer's.
  pf.open_scenes((g.players < 2 ? 1 : 2) * world::panel_sprites + world::timer_sprites);
  pf.backdrop_sprite(world::scene_group_first(backdrop_group), 0, 0, -32000);
  // Zone indices start at 0: zones 0 and 1 get the ceiling object, 2 and 4 the ground object, and
  // 3 neither.
  if (g.zone == 0 || g.zone == 1) world::spawn<world::ceiling_ambient>(2, 1);
  if (g.zone == 2 || g.zone == 4) world::spawn<world::ground_ambient>(6, 21);

  draw_border(world::current_map, to_backdrop, nullptr);
  placement place;
  place.players = g.players < 2 ? 1 : 2;
  // Read from player_progress, so set_up_players must have run for this level.
  place.lives[0] = world::player_progress.lives[0];
  place.lives[1] = world::player_progress.lives[1];
  place.zone_index = g.zone;
  place.scene = is_scene_phase(s.phase);
  place_level_objects(world::current_map, place, to_backdrop, nullptr);
  // Placement finds out which players the map holds; the session takes that over here.
  s.player_state[0] = place.player_state[0];
  s.player_state[1] = place.player_state[1];
  s.players_in_play = uint8_t(place.players_in_play);
  // Waits until the border and the map have both handed over their background cells.
  pf.draw_backdrop();
  // A play level without a player could only be lost and played again.
  if (!place.scene && place.players_in_play == 0)
    world::fatal(("level '" + s.level_name + "' places no player").c_str());
}

void set_up_play(zone_session& s) {
  const session_platform& pf = current_platform();
  const game_settings& g = s.records.settings;
  world::timer_create(world::level_timer, s.level_time);
  const int frame = world::scene_group_first(frame_group);
  // Drawn after draw_backdrop, so the frame lies over the finished picture.
  pf.draw_mask(frame, 0, 0);
  for (int i = 0; i < 2; ++i) pf.draw_mask(frame + 3, 300 * (i + 1), 570);
  std::string caption = common::format_checked(
      "%s\n%s\nLevel: %i", {s.texts[56 + local_game_mode(g)], s.texts[44 + g.zone], g.level + 1}).text;
  pf.draw_caption(caption.c_str(), 615, 555, 4);
  show_sprite(frame + 1, 40, 27, 32000);
  show_sprite(frame + 2, 748, 27, 32000);
  // Indices are shown from 1: zone 0, level 2 reads "Level 1 - 3".
  std::string title = common::format_checked(
      "Level %u - %u\n%s", {unsigned(g.zone + 1), unsigned(g.level + 1), s.texts[44 + g.zone]}).text;
  show_message(s, 400, 200, title.c_str(), caption_lifetime);
  world::play_sample(world::sample_start);
  s.clip_height = play_clip_height;
}

void set_up_scene(zone_session& s) {
  const session_platform& pf = current_platform();
  game_settings& g = s.records.settings;
  const bool password = s.phase == phase_password;
  if (password) common::raise_progress(s.records.progress.modes[game_mode(g)], g.zone, g.level);

  const int window = world::scene_group_first(shadow_group) + scene_window_mask;
  show_sprite(window, 400, 300, 31000,
              uint8_t(world::scene_register_drawer(world::drawer_kind::pal_glass)), true);
  // The window is centred on (400, 300), and the four fills blacken what lies round it, taking the
  // hot point as its middle. With a hot point of (300, 200) and height 400, the top and bottom
  // bands are 100 high and the side bands 100 wide, from y 100 to 500.
  const mask_shape m = pf.mask_shape_of(window);
  pf.fill(0, 0, 800, 300 - m.hot_y, 0);
  pf.fill(0, 300 + m.hot_y, 800, 600 - (300 + m.hot_y), 0);
  pf.fill(0, 300 - m.hot_y, 400 - m.hot_x, m.height, 0);
  pf.fill(400 + m.hot_x, 300 - m.hot_y, 800 - (400 + m.hot_x), m.height, 0);

  std::string headline;
  if (password) {
    const int i = s.password_index;
    // A password index outside the table shows an empty password instead of reading past the
    // records.
    const char* text = i >= 0 && i < common::password_count ? s.records.passwords.records[i].text : "";
    // Reads at most 9 characters, so a text without a closing zero does not run on into what
    // follows it.
    headline = common::format_checked("%s: %s", {s.texts[1], std::string(text, strnlen(text, 9))}).text;
  } else {
    world::spawn<world::text_object>(400, 440, s.texts[0], scene_text_lifetime, scale_one);
    headline = s.texts[10];
  }
  show_message(s, 400, 140, headline.c_str(), scene_text_lifetime);
  // The "Time:" line comes from the file: a length beyond what the
  // countdown holds is the longest it can count.
  s.scene_countdown = int32_t(std::clamp<int64_t>(int64_t{s.level_time} * world::ticks_per_second, 0, INT32_MAX));
  // Twelve rows above the window's lower edge: a hot_y of 200 gives 488, where the edge is at 500.
  s.clip_height = m.hot_y + 288;
}

bool set_up_level(zone_session& s) {
  const session_platform& pf = current_platform();
  game_settings& g = s.records.settings;
  reset_level(s);
  // The rivalry setting is passed on just for two players or more, since it may still be set in a
  // one-player game.
  s.level_name = level_file_name(kind_of(s.phase), g.players, g.players >= 2 && g.rivalry, g.zone, g.level);
  if (!load_level_files(s.level_name, g.zone, s.level_time)) {
    // May change the phase, the level index, the result and more_levels, so the caller must look
    // at the session again before the next attempt.
    level_missing(s);
    return false;
  }
  // Only a level that is there changes the music, so a missing scene does
  // not start the zone's tune over.
  const music_kind music = music_of(s.phase);
  start_level_music(s.music_state, music, g.zone, s.saved_music_volume);
  s.music_factor = uint8_t(music_factor(music));
  pf.set_effects_volume(s.saved_effects_volume);
  // Letters typed during the last level must not count towards a word in this one.
  s.typed.length = 0;
  // Has to come before the static picture, whose placement reads the lives stored here.
  set_up_players(s);
  draw_static_picture(s);
  if (is_scene_phase(s.phase)) set_up_scene(s);
  else set_up_play(s);
  return true;
}

}  // namespace flow
