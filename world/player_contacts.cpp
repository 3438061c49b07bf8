// What the player does with the objects it touches, and its scoring.
#include "world/level_timer.h"
#include "world/contacts.h"
#include "world/player.h"
#include "world/samples.h"
#include "world/scene.h"

#include <cstdlib>

namespace world {
namespace {

// The answers a deadly object gives to query 200.
enum deadly_kind : intptr_t { deadly_flame = 1, deadly_patroller, deadly_sphere, deadly_fire_creature, deadly_storm };
constexpr int max_lives = 9;
constexpr int max_charges = 3;
constexpr int catch_z_drop = 180;

}  // namespace

void player_add_life(player& p) {
  uint8_t& lives = player_progress.lives[p.number];
  // At nine lives this does nothing, without a sound, though take_bonus still scores its 150
  // points.
  if (lives >= max_lives) return;
  ++lives;
  panel_add(p.panel, panel_lives, lives);
  play_sample(sample_cink1);
}

// The z of the figure at depth 8, less `drop`.
void player::set_death_z(int drop) {
  if (sprite < 0) return;
  sprite_record r = scene_get(sprite);
  r.z = static_cast<int16_t>(sprite_z(x >> 16, y >> 16, 608) - drop);
  scene_put(sprite, r);
}

// Including dying here means a dead player collects nothing and cannot die a second time by touch.
bool player::contacts_apply() const {
  return !teleporting(*this) && !in_lift && !house_depth && !dying();
}

// Takes this tick's contacts from the last; false when the rest of the
// update is skipped.
bool player::touch_contacts() {
  bool go_on = true;
  // Works from the last contact back to the first and drops the rest once the player dies or a
  // touch ends the tick.
  while (contact_count && go_on && !dying()) {
    game_object* o = contact(*this, contact_count - 1);
    --contact_count;
    if (o) go_on = touch(*o);
  }
  contact_count = 0;
  return go_on;
}

bool player::touch(game_object& o) {
  switch (o.kind) {
    case kind_key: take_key(o); return true;
    case kind_bonus: take_bonus(o); return true;
    case kind_deadly: return touch_deadly(o);
    case kind_isle: message(msg_hit, hit_fly_off); return true;
    default: return true;
  }
}

// An item the panel has no room for stays in the level, unscored.
void player::take_key(game_object& key) {
  auto colour = static_cast<int32_t>(key.message(msg_query, 0));
  // The panel must accept the key before the key is told with query 1 that it was taken. A second
  // key of a colour already held stays in the level.
  if (panel_has(panel, panel_key, colour) || !panel_add(panel, panel_key, colour)) return;
  key.message(msg_query, 1);
  player_add_score(*this, 20);
}

void player::take_bonus(game_object& bonus) {
  intptr_t v = bonus.message(msg_query, 0);
  int32_t points = 0;
  switch (v) {
    case 0: points = 100; break;
    case 1:
      points = 120;
      timer_add(level_timer, 50);
      break;
    case 2:
      points = 150;
      player_add_life(*this);
      break;
    case 3:
      // The early returns here and below skip the final hit, so a bonus that cannot be carried
      // stays where it is.
      if (panel_has(panel, panel_bridge, -1) || !panel_add(panel, panel_bridge, 0)) return;
      points = 140;
      play_sample(sample_ice_br);
      break;
    default:
      if (v < 8 || v > 13 || panel_count(panel, panel_charge, -1) >= max_charges) return;
      // Answers 8 to 13 become charge values 0 to 5, so 10 is stored as 2.
      if (!panel_add(panel, panel_charge, static_cast<int32_t>(v - 8))) return;
      points = 70;
      play_sample(sample_mbox_get);
      break;
  }
  player_add_score(*this, points);
  bonus.message(msg_hit, 0);
}

// Landing on an enemy from above beats it.
bool player::lands_on(game_object& enemy, int dx, int dy) {
  // y grows downwards, so the enemy must be at least 4 pixels below and no further sideways than
  // down, after a fall of one cell or more: dx 3, dy 5 counts, dx 6, dy 5 does not.
  if (!moving || fall_count < 1 || dy < 4 || dy < std::abs(dx)) return false;
  enemy.message(msg_hit, 1);
  player_add_score(*this, 80);
  return true;
}

// A negative sample means a silent death.
void player::die(uint8_t s, int sample) {
  outcome = outcome_dead;
  creature_leave_rides(*this);
  set_state(*this, s);
  if (sample >= 0) play_sample(sample);
}

bool player::touch_deadly(game_object& o) {
  intptr_t h = o.message(msg_query, 200);
  int dy = (o.y >> 16) - (y >> 16), dx = (o.x >> 16) - (x >> 16);
  bool near = std::abs(dy) <= 4 && std::abs(dx) <= 4;
  switch (h) {
    case deadly_flame:
      die(burnt, sample_fire);
      set_death_z(0);
      return true;
    case deadly_patroller:
      if (lands_on(o, dx, dy)) return true;
      // The reverse case: a falling patroller above the player, no further sideways than up,
      // treads on it.
      if (dy <= 4 && o.moving && o.state >= fall && o.state <= fall_3 && dy <= -std::abs(dx)) {
        die(trodden, sample_die_trd);
        set_death_z(0);
        return true;
      }
      if (!near) return true;
      o.message(msg_nudge, 1);
      die(caught, -1);
      set_death_z(catch_z_drop);
      // False skips the player's own movement for this tick.
      return false;
    case deadly_sphere: {
      // For answers below 2 to query 201 the sphere's row is taken one cell lower. It kills only
      // on exactly the player's row; otherwise the player flies off.
      int sy = (o.y >> 16) + (o.message(msg_query, 201) < 2 ? cell_height : 0);
      if (sy != (y >> 16)) {
        message(msg_hit, hit_fly_off);
        return true;
      }
      // Set because the sphere_death animation has rows just for step_left and step_right.
      last_state = o.x < x ? step_right : step_left;
      die(sphere_death, sample_die_sph);
      return true;
    }
    case deadly_fire_creature:
      if (lands_on(o, dx, dy) || !near) return true;
      message(msg_hit, hit_fly_off);
      set_death_z(catch_z_drop);
      return false;
    case deadly_storm:
      die(trodden, -1);
      return true;
    default:
      return true;
  }
}

}  // namespace world
