/*
 * Turns a key into a change of the session's phase and swaps the text on screen to match.
 * handle_key picks the handler by the current phase; the handlers write the next phase, the
 * level's end or the scene countdown, and the frame logic acts on those later. The text is looked
 * up through message_slot each time and may be null, so the helpers check before using it.
 */
#include "flow/session_keys.h"

#include "flow/policy.h"
#include "world/messages.h"
#include "world/object_table.h"
#include "world/player.h"
#include "world/samples.h"
#include "world/text_object.h"

namespace flow {
namespace {

constexpr int32_t pause_lifetime = 40000;
constexpr int32_t life_lost_lifetime = 120;

bool is_quit_key(uint8_t key) {
  for (uint8_t k : policy::session_keys.quit)
    if (k == key) return true;
  return false;
}

void key_in_play(zone_session& s, uint8_t key) {
  const policy::session_key_codes& k = policy::session_keys;
  if (key == k.escape) {
    // A caption or message on screen is dismissed first; only a second Esc
    // pauses.
    if (message_active(s)) {
      dismiss_message(s);
      return;
    }
    show_message(s, 400, 200, s.texts[2], pause_lifetime);
    s.phase = phase_pause_menu;
  } else if (key == k.pause) {
    world::play_sample(world::sample_cink1);
    s.phase = phase_pause;
    show_message(s, 400, 120, s.texts[4], pause_lifetime);
  }
}

void key_in_pause_menu(zone_session& s, uint8_t key) {
  const policy::session_key_codes& k = policy::session_keys;
  if (key == k.escape) {
    dismiss_message(s);
    s.phase = phase_play;
  } else if (is_quit_key(key)) {
    dismiss_message(s);
    s.phase = phase_ending;
    s.level_end = end_quit;
  } else if (key == k.restart) {
    s.phase = phase_ending;
    s.level_end = end_restart;
    // A restart costs a life for each player still in play; one who already died or left by the
    // exit pays nothing here. The test for 0 matters because the unsigned count would wrap to 255.
    for (int n = 0; n < 2; ++n) {
      uint8_t& lives = world::player_progress.lives[n];
      if (s.player_state[n] == part_playing && lives > 0) --lives;
    }
    show_message(s, 400, 200, s.texts[3], life_lost_lifetime);
  }
}

}  // namespace

world::game_object* message_object(const zone_session& s) { return world::man_at(s.message_slot); }

bool message_active(const zone_session& s) {
  const world::game_object* o = message_object(s);
  return o && o->active;
}

void dismiss_message(const zone_session& s) {
  if (world::game_object* o = message_object(s); o && o->active) o->message(world::msg_hit, 0);
}

void show_message(zone_session& s, int x, int y, const char* text, int32_t lifetime, int32_t scale) {
  // The old text is removed first: once message_slot is overwritten, the session has no way to
  // reach it.
  if (world::game_object* o = message_object(s)) world::remove_man(o);
  s.message_slot = int16_t(world::man_slot(world::spawn<world::text_object>(x, y, text, lifetime, scale)));
}

void handle_key(zone_session& s, uint8_t key) {
  switch (s.phase) {
    case phase_play: key_in_play(s, key); break;
    case phase_pause_menu: key_in_pause_menu(s, key); break;
    case phase_pause:
      if (key == policy::session_keys.pause) {
        world::play_sample(world::sample_cink2);
        s.phase = phase_play;
        dismiss_message(s);
      }
      break;
    case phase_password:
    case phase_game_over:
      // The scene's next frame subtracts its ticks from this 0, falls below it and ends the scene.
      if (key == policy::session_keys.escape) s.scene_countdown = 0;
      break;
    default: break;
  }
}

}  // namespace flow
