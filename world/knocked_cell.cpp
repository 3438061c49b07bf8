/*
 * Takes a cell's sprite away from the map and throws it in an arc to one side. The constructor
 * empties the map's entries, update() moves the sprite up and then down, and the object frees it
 * below the screen.
 */
#include "world/knocked_cell.h"

#include "world/level_map.h"
#include "world/motion.h"
#include "world/object_table.h"
#include "world/scene.h"

#include <algorithm>

namespace world {
namespace {

// Speeds are 16.16 fixed point: gravity is about 0.3 pixels a tick, rise_speed 2 and rise_top 0.5.
constexpr int32_t gravity = 0x4CCC;
constexpr int32_t rise_speed = 0x20000;
constexpr int32_t rise_top = 0x8000;
constexpr int32_t fall_cap = 30 << 16;
constexpr int side_speed = 2;
constexpr int gone_below = 560;

}  // namespace

knocked_cell::knocked_cell(int cx, int cy, int right) {
  direction = right ? 1 : -1;
  cell_x = static_cast<int16_t>(cx);
  cell_y = static_cast<int16_t>(cy);
  // The shadow lies on the cell below. Its slot is set to -1 so that the map does not keep a freed
  // sprite.
  if (int16_t* shadow = sprite_slot_at(current_map, current_map.sprite_shadow, cx, cy + 1); shadow && *shadow >= 0) {
    scene_freei(*shadow);
    *shadow = -1;
  }
  if (int16_t* slot = sprite_slot_at(current_map, current_map.sprite_a, cx, cy)) {
    // The sprite now belongs to this object, which must release it.
    sprite = *slot;
    *slot = -1;
  }
  if (sprite < 0) {
    set_state(*this, idle);
    return;
  }
  const sprite_record r = scene_get(sprite);
  x = fix(r.x);
  y = fix(r.y);
  set_cell_code(current_map, cx, cy, 0);
  state = knocked_rising;
  moving = 1;
  timer = rise_speed;
}

void knocked_cell::update() {
  if (!moving) return;
  switch (state) {
    case knocked_rising:
      depth = static_cast<int8_t>(depth - 4);
      // The timer holds the vertical speed. It rises for five ticks, at about 1.7, 1.4, 1.1, 0.8
      // and 0.5 pixels, then the sixth drops below rise_top and starts the fall.
      timer -= gravity;
      if (timer < rise_top) {
        state = knocked_falling;
        return;
      }
      x += fix(side_speed * direction);
      y -= timer;
      return sprite_sync(*this);
    case knocked_falling:
      if (y >= fix(gone_below)) {
        release_sprite(*this);
        remove_man(this);
        return;
      }
      timer = std::min(timer + gravity, fall_cap);
      x += fix(side_speed * direction);
      y += timer;
      return sprite_sync(*this);
    case idle:
      remove_man(this);
      return;
    default:
      return;
  }
}

intptr_t knocked_cell::message(uint8_t type, intptr_t arg) {
  if (type == msg_hit || (type == msg_query && arg >= query_blocks_move && arg <= query_opens_doors))
    return 0;
  return object_message(*this, type, arg);
}

}  // namespace world
