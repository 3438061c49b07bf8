/*
 * Flies one part of the halo inwards on a spiral round the player's cell. The timer, a 16.16
 * fraction, sets both radius and picture as it runs down; at zero the part removes itself and
 * nudges the player.
 */
#include "world/player_halo.h"

#include "common/sin16.h"
#include "world/object_table.h"
#include "world/player.h"
#include "world/motion.h"
#include "world/scene.h"

namespace world {
namespace {

constexpr int halo_radius = 200;
constexpr int halo_frames = 10;
constexpr int16_t flight_z = 20000;
constexpr int16_t start_z = 30000;

int32_t mul16(int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 16); }
int round16(int32_t v) { return (v + 0x8000) >> 16; }

}  // namespace

player_halo::player_halo(int cx, int cy, uint8_t n, int32_t start_phase)
    : number(static_cast<uint8_t>(n & 1)), phase(start_phase), mask(static_cast<uint16_t>(441 + 11 * number)) {
  depth = 8;
  place_at_cell(*this, cx, cy, mask, 4);
  // place_at_cell takes the number within the group, while show writes the scene's own number, so
  // the group's start is added in between.
  mask = static_cast<uint16_t>(scene_group_first(4) + mask);
  timer = halo_start;
  show();
  sprite_record r = scene_get(sprite);
  // Must follow show, which sets flight_z.
  r.z = start_z;
  scene_put(sprite, r);
}

// Places the sprite on the spiral for the current timer and phase.
void player_halo::show() {
  // At timer 0x8000 the radius is 100 and the picture offset 5.
  int r = round16(timer * halo_radius);
  uint16_t angle = static_cast<uint16_t>(phase);
  x = fix(resting_x(cell_x)) + r * common::sin16(angle);
  y = fix(cell_y * cell_height - 1) + r * common::cos16(angle);
  sprite_sync(*this);
  sprite_record s = scene_get(sprite);
  s.z = flight_z;
  s.mask = static_cast<uint16_t>(mask + halo_frames - round16(timer * halo_frames));
  scene_put(sprite, s);
}

void player_halo::update() {
  timer -= halo_step;
  if (timer <= 0) {
    release_sprite(*this);
    // The slot is null if the player has gone meanwhile.
    if (game_object* p = player_list.at(number)) p->message(msg_nudge, 10000);
    remove_man(this);
    return;
  }
  phase += mul16(timer / 2 + 0x8000, 327);   // the spin slows as the halo closes in
  show();
}

intptr_t player_halo::message(uint8_t, intptr_t) { return 0; }

}  // namespace world
