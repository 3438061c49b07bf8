/*
 * Runs a tank as a state machine: one search picks a vent, then the tank waits until that vent
 * answers with a non-zero direction and pours until the answer is 0 again. Each change from
 * waiting to pouring starts a new flow in the cell beside the vent. The level climbs from full at
 * 0 to empty at 0x10000 and also picks the tank's picture.
 */
#include "world/pipe_source.h"

#include "world/class_lists.h"
#include "world/object_table.h"
#include "world/pipe_flow.h"
#include "world/scene.h"

namespace world {
namespace {

constexpr int source_group = 3;
constexpr int source_first = 116;
constexpr int reach = 5;              // a vent this many cells away is too far
constexpr int32_t pour_step = 65;     // about 1/1008 of the tank a tick
constexpr int32_t empty = 0x10000;
constexpr intptr_t query_vent_direction = 220;

int rounded(int32_t level, int scale) { return (level * scale + 0x8000) >> 16; }

}  // namespace

// The variant packs colour and starting level: v = 6 gives colour 1 and level 0x8000, half empty,
// so the first picture is 116 + 8.
pipe_source::pipe_source(int cx, int cy, int v)
    : colour(static_cast<uint8_t>(v / 4)), level(0x4000 * (v % 4)) {
  depth = 16;
  place_at_cell(*this, cx, cy, source_first + rounded(level, 16), source_group);
  sprite_record r = scene_get(sprite);
  r.drawer = static_cast<uint8_t>(scene_required_drawer(drawer_kind::pipe_remap));
  r.user = colour;
  scene_put(sprite, r);
  set_state(*this, source_search);
}

void pipe_source::search() {
  vent = 255;
  int best = 0;
  for (int i = vent_list.count - 1; i >= 0; --i) {
    const game_object* v = vent_list.at(i);
    if (!v || v->cell_y != cell_y || v->cell_x <= cell_x || v->cell_x >= cell_x + reach) continue;
    // The strict comparison keeps the first vent found on a tie, which is the one with the highest
    // index. With none in reach, moving is cleared and update does nothing from then on.
    if (vent == 255 || v->cell_x < best) {
      vent = static_cast<uint8_t>(i);
      best = v->cell_x;
    }
  }
  if (vent == 255) moving = 0;
  else set_state(*this, source_waiting);
}

// A lost vent reads as 0, the same as one pointing left, so both hold the tank back.
intptr_t pipe_source::vent_direction() const {
  game_object* v = vent_list.at(vent);
  return v ? v->message(msg_query, query_vent_direction) : 0;
}

void pipe_source::start_flow(intptr_t d) {
  const game_object* v = vent_list.at(vent);
  if (!v || d < 0 || d > 3) return;
  spawn<pipe_flow>(v->cell_x + dir_dx[d], v->cell_y + dir_dy[d], colour, 0);
}

void pipe_source::update() {
  if (!moving) return;
  switch (state) {
    case source_search: search(); return;
    case source_waiting:
      if (const intptr_t d = vent_direction()) {
        start_flow(d);
        set_state(*this, source_pouring);
      }
      return;
    case source_pouring: {
      level += pour_step;
      if (level >= empty) {
        // The last flow drains the pipe behind the liquid; the empty tank's
        // picture stays in the scene.
        if (const intptr_t d = vent_direction()) start_flow(d);
        remove_man(this);
        return;
      }
      sprite_record r = scene_get(sprite);
      // Scale 15 keeps the offset within 0 to 15 while pouring.
      r.mask = static_cast<uint16_t>(scene_group_first(source_group) + source_first + rounded(level, 15));
      scene_put(sprite, r);
      if (!vent_direction()) set_state(*this, source_waiting);
      return;
    }
    default: return;
  }
}

intptr_t pipe_source::message(uint8_t, intptr_t) { return 0; }

}  // namespace world
