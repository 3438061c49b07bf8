/*
 * Swings a door between shut and open over 30 ticks. msg_open reaches toggle(), which picks the
 * direction, and update() then turns the running timer into a frame. The door's cell code in
 * current_map is shared with the rest of the level: closing writes it at once, opening clears it
 * halfway through. The draw order follows at the end of an opening and at the start of a closing.
 */
#include "world/heavy_door.h"

#include "world/class_lists.h"
#include "world/frames.h"
#include "world/level_map.h"
#include "world/object_table.h"
#include "world/samples.h"
#include "world/scene.h"

#include <algorithm>

namespace world {
namespace {

constexpr int heavy_group = 3;
constexpr int closed_frame = 27;   // six frames up to 32, open
constexpr int frame_ticks = 5;
constexpr int last_step = 5;
constexpr int passable_tick = 15;
constexpr int swing_ticks = 30;
constexpr int door_volume = 28;

// At the same spot the open door's value is 479 lower: with px equal to py, 9792 shut and 9313
// open.
int closed_z(int px, int py) { return (px - py + 612) * 16; }
int open_z(int px, int py) { return (px - py + 582) * 16 + 1; }

}  // namespace

heavy_door::heavy_door(int cx, int cy, uint8_t is_open, int zone_index)
    : open(is_open ? 1 : 0), fixed_z(zone_index == heavy_door_fixed_z_zone) {
  // A level holding more heavy doors than the list keeps has the extra ones
  // unlisted: no order list can name them.
  heavy_door_list.add(this);
  depth = 16;
  sprite_group = heavy_group;
  place_at_cell(*this, cx, cy, closed_frame + last_step * open, heavy_group);
  set_z(closed_z(resting_x(cx), resting_y(cy)));
  if (!open) set_cell_code(current_map, cx, cy, heavy_door_cell_code);
}

void heavy_door::set_z(int z) {
  sprite_record r = scene_get(sprite);
  r.z = static_cast<int16_t>(z);
  scene_put(sprite, r);
}

bool heavy_door::someone_in_doorway() const {
  for (int i = 0; i < object_table.count; ++i) {
    const game_object* o = man_at(i);
    if (o && o != this && o->active && o->cell_x == cell_x && o->cell_y == cell_y) return true;
  }
  return false;
}

intptr_t heavy_door::toggle() {
  if (!open) {
    set_state(*this, heavy_door_opening);
  } else {
    // This test comes before anything is changed, so a refused closing leaves the door open and
    // silent.
    if (someone_in_doorway()) return 0;
    set_state(*this, heavy_door_closing);
    // Cleared before the swing starts, so query_blocks_move answers 1 during the whole closing.
    // Opening sets it only at tick 30, so that query still blocks after the cell code is gone at
    // tick 15.
    open = 0;
    if (!fixed_z) set_z(closed_z(resting_x(cell_x), resting_y(cell_y)));
    set_cell_code(current_map, cell_x, cell_y, heavy_door_cell_code);
  }
  play_sample_vol(sample_door, door_volume);
  return 1;
}

void heavy_door::update() {
  if (!moving) return;
  ++timer;
  // The last frame holds at the end of the swing: the door has six.
  const int step = std::min(timer / frame_ticks, last_step);
  if (state == heavy_door_opening) {
    if (timer == passable_tick) set_cell_code(current_map, cell_x, cell_y, 0);
    if (timer >= swing_ticks) {
      open = 1;
      moving = 0;
      if (!fixed_z) set_z(open_z(resting_x(cell_x), resting_y(cell_y)));
    }
    show_frame(sprite, heavy_group, closed_frame + step);
  } else if (state == heavy_door_closing) {
    if (timer >= swing_ticks) moving = 0;
    show_frame(sprite, heavy_group, closed_frame + last_step - step);
  }
}

intptr_t heavy_door::message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_open:
      // toggle() must not run in mid-swing: open is still 0 while opening, so a second msg_open
      // would start the opening again.
      if (moving) return object_message(*this, type, arg);
      return toggle();
    case msg_query:
      if (arg == query_blocks_move) return !open;
      if (arg >= query_blocks_cell && arg <= query_opens_doors) return arg == query_blocks_cell;
      return object_message(*this, type, arg);
    case msg_hit:
    case msg_push:
      return 0;
    default:
      return object_message(*this, type, arg);
  }
}

}  // namespace world
