/*
 * Puts an animated ornament on the map. The constructor takes a sprite and marks the cell, update
 * advances the flicker from the object's own phase and speed, and message answers some cell
 * queries itself before handing the rest to object_message.
 */
#include "world/decoration.h"

#include "world/frames.h"
#include "world/level_map.h"
#include "world/random.h"
#include "world/scene.h"

namespace world {

namespace {

constexpr int decoration_group = 3;
constexpr int decoration_first = 11;

}  // namespace

decoration::decoration(int cx, int cy)
    : base_frame(static_cast<uint16_t>(scene_group_first(decoration_group) + decoration_first)),
      flicker_speed(0x4CCC + static_cast<int32_t>(rnd(0x3333))) {
  cell_x = static_cast<int16_t>(cx);
  cell_y = static_cast<int16_t>(cy);
  moving = 1;
  depth = 16;
  state = idle;
  kind = kind_inert;
  sprite_group = decoration_group;
  // Drawn a little up and right of the cell's resting point, behind figures.
  int px = resting_x(cx), py = resting_y(cy);
  sprite = take_sprite(px + 8, py - 4, (px - py + 580) * 16 + 1, base_frame);
  set_cell_code(current_map, cx, cy, decoration_code);
}

void decoration::update() { flicker(sprite, phase, flicker_speed, base_frame); }

intptr_t decoration::message(uint8_t type, intptr_t arg) {
  if (type == msg_hit) return 0;
  if (type == msg_query) {
    switch (arg) {
      case query_blocks_cell: return 1;
      case query_blocks_move: case query_body: case query_opens_doors: return 0;
      default: break;
    }
  }
  return object_message(*this, type, arg);
}

}  // namespace world
