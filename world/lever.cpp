#include "world/lever.h"

#include "world/class_lists.h"
#include "world/frames.h"
#include "world/level_map.h"
#include "world/remote_commands.h"
#include "world/samples.h"
#include "world/scene.h"

#include <iterator>

namespace world {
namespace {

constexpr char lever_words[] =
    "MoveLift\0OpenHole\0BallOut\0Hand\0HeavyDoor\0Ladder\0MoveCell\0MoveIsle\0BackCell\0"
    "1\0Bridge\0Rotate\0HandOff\0TurnVent\0*";
constexpr remote_command lever_commands[] = {
    rc_move_lift, rc_open_hole, rc_ball_out, rc_hand, rc_heavy_door, rc_ladder, rc_move_cell,
    rc_move_isle, rc_back_cell, rc_next_line, rc_bridge, rc_rotate, rc_hand_off, rc_turn_vent,
};
constexpr remote_vocabulary lever_vocabulary{lever_words, lever_commands, std::size(lever_commands), false};

constexpr int lever_group = 3;
constexpr int lever_mask = 22;   // + the pulled flag

}  // namespace

lever::lever(int cx, int cy) {
  order_find(orders, lever_code, lever_words);
  // A level holding more levers than the list keeps has the extra ones work
  // unlisted: no captive can name them.
  lever_list.add(this);
  depth = 16;
  place_at_cell(*this, cx, cy, lever_mask, lever_group);
  // Drawn just over the cell's own picture, not at the depth's usual order.
  sprite_record r = scene_get(sprite);
  r.z = static_cast<int16_t>((resting_x(cx) - resting_y(cy) + 580) * 16 + 1);
  scene_put(sprite, r);
  set_cell_code(current_map, cx, cy, lever_cell_code);
}

intptr_t lever::pull() {
  const uint8_t result = run_remote_commands(*this, orders, lever_vocabulary);
  if (result) {
    play_sample(sample_lever1);
    pulled ^= 1;
    show_frame(sprite, lever_group, lever_mask + pulled);
  }
  return result;
}

intptr_t lever::message(uint8_t type, intptr_t arg) {
  if (type == msg_open) return pull();
  if (type != msg_query) return 0;
  if (arg == 0) return pulled;
  return arg == query_blocks_cell ? 1 : 0;
}

}  // namespace world
