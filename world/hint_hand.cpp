/*
 * Shows a hand that swings around a fixed point until its lifetime runs out or a hit_hand_off
 * arrives. Both endings release the sprite before the object leaves the table.
 */
#include "world/hint_hand.h"

#include "world/object_table.h"
#include "world/scene.h"

namespace world {
namespace {

constexpr int16_t style_frame[4] = {115, 131, 1163, 1159};
constexpr int8_t bob[16] = {-6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 4, 2, -2, -4};

bool moves_along_x(int direction) { return (direction & 1) == 0; }

}  // namespace

hint_hand::hint_hand(int cell_x, int cell_y, int code, int life)
    : hand_direction(static_cast<uint8_t>(code & 3)), lifetime(static_cast<int16_t>(life)) {
  kind = kind_hint_hand;
  depth = 0;
  // Codes come from order lists too: the style is kept to the four there are.
  int style = (code >> 2) & 3;
  // Code 6 gives direction 2 and style 1, so frame 131 + 2 = 133.
  place_at_cell(*this, cell_x, cell_y, style_frame[style] + hand_direction, 4);
  sprite_record r = scene_get(sprite);
  r.z = static_cast<int16_t>(sprite_z(resting_x(cell_x), resting_y(cell_y), 624));
  scene_put(sprite, r);
  // Offsets are added to this resting coordinate, not to the last position, so the bob cannot
  // drift.
  base = moves_along_x(hand_direction) ? r.x : r.y;
  state = idle;
  timer = 0;
  moving = 1;
}

void hint_hand::update() {
  if (sprite < 0) return;
  if (lifetime != 0 && --lifetime == 0) {
    release_sprite(*this);
    remove_man(this);
    return;
  }
  ++timer;
  // Each offset holds for two ticks, so the bob repeats every 32; directions 2 and 3 mirror it.
  int b = bob[(timer / 2) & 15];
  if (hand_direction >= 2) b = -b;
  sprite_record r = scene_get(sprite);
  if (moves_along_x(hand_direction)) r.x = static_cast<int16_t>(base + b);
  else r.y = static_cast<int16_t>(base + b);
  scene_put(sprite, r);
}

intptr_t hint_hand::message(uint8_t type, intptr_t arg) {
  if (type != msg_hit || arg != hit_hand_off) return 0;
  release_sprite(*this);
  remove_man(this);
  return 1;
}

}  // namespace world
