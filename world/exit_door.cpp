/*
 * Swings the captives' exit door between its closed and open frames. Messages only set the state,
 * timer and moving flag; update then steps the timer and picks the frame until the swing ends.
 */
#include "world/exit_door.h"

#include "world/class_lists.h"
#include "world/frames.h"
#include "world/level_map.h"
#include "world/scene.h"

namespace world {
namespace {

constexpr int exit_group = 4;
constexpr int closed_frame = 136;   // five frames up to 140, open
constexpr int swing_ticks = 10;

}  // namespace

exit_door::exit_door(int cx, int cy) {
  // A level holding more exit doors than the list keeps has the extra ones
  // unlisted: no captive can name them.
  exit_list.add(this);
  cell_x = static_cast<int16_t>(cx);
  cell_y = static_cast<int16_t>(cy);
  depth = 16;
  kind = kind_exit_door;
  const int px = resting_x(cx), py = resting_y(cy);
  sprite = take_sprite(px + 8, py - 4, (px - py + 580) * 16, scene_group_first(exit_group) + closed_frame);
  set_cell_code(current_map, cx, cy, exit_door_cell_code);
}

void exit_door::update() {
  if (!moving) return;
  if (++timer >= swing_ticks) {
    moving = 0;
    // Held at 9 so that the last step is 9 / 2 = 4: frame 140 when opening, 136 when closing.
    timer = swing_ticks - 1;
  }
  const int step = timer / 2;
  show_frame(sprite, exit_group, state == exit_door_opening ? closed_frame + step : closed_frame + 4 - step);
}

intptr_t exit_door::message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_open:
      if (!moving) {
        timer = 0;
        moving = 1;
      }
      // Set outside the check, so an open request also turns a door that is closing, with its
      // timer kept. A close request changes nothing during a swing.
      state = exit_door_opening;
      return 1;
    case msg_close:
      if (!moving) {
        timer = 0;
        state = exit_door_closing;
        moving = 1;
      }
      return 1;
    case msg_hit:
      return 0;
    case msg_query:
      if (arg >= query_blocks_move && arg <= query_opens_doors) return arg == query_blocks_cell;
      return object_message(*this, type, arg);
    default:
      return object_message(*this, type, arg);
  }
}

}  // namespace world
