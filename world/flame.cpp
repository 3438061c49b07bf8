/*
 * Runs a fire whose picture comes from flicker instead of animation records. update acts only
 * while moving is non-zero; a push borrows the base motion and then returns to idle, and a hit
 * starts a countdown that ends in removal.
 */
#include "world/flame.h"

#include "world/frames.h"
#include "world/object_table.h"
#include "world/random.h"
#include "world/scene.h"

namespace world {

namespace {

constexpr int flame_group = 4;
constexpr int flame_first = 152;
constexpr int ember_group = 5;
constexpr int ember_first = 76;
constexpr int dying_ticks = 16;

}  // namespace

flame::flame(int cx, int cy)
    : base_frame(static_cast<uint16_t>(scene_group_first(flame_group) + flame_first)),
      flicker_speed(0x4CCC + static_cast<int32_t>(rnd(0x4CCC))) {
  kind = kind_deadly;
  depth = 8;
  moving = 1;
  state = idle;
  place_at_cell(*this, cx, cy, flame_first, flame_group);
}

void flame::update() {
  if (!moving) return;
  switch (state) {
    case idle:
      flicker(sprite, phase, flicker_speed, base_frame);
      return;
    case pushed_left:
    case pushed_right:
      flicker(sprite, phase, flicker_speed, base_frame);
      object_update(*this);
      // The finished push has cleared moving; set_state raises it to 1 again, without which the
      // idle flicker would stop.
      if (!moving) set_state(*this, idle);
      return;
    case sink:
      if (++timer >= dying_ticks) {
        release_sprite(*this);
        remove_man(this);
        return;
      }
      // Frames run from 76 down to 69 as timer goes from 1 to 15; at 16 the flame is removed.
      show_frame(sprite, ember_group, ember_first - timer / 2);
      return;
    default:
      return;
  }
}

intptr_t flame::message(uint8_t type, intptr_t arg) {
  if (type == msg_hit) {
    if (state == sink) return 0;
    // Assigned directly, since set_state would also shift the cell one row down.
    state = sink;
    moving = 1;
    timer = 0;
    return 1;
  }
  if (type == msg_query) {
    switch (arg) {
      case 200: case query_blocks_cell: return 1;
      case query_blocks_move: case query_body: case query_opens_doors: return 0;
      default: break;
    }
  }
  return object_message(*this, type, arg);
}

}  // namespace world
