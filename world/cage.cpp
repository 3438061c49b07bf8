#include "world/cage.h"

#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/samples.h"
#include "world/scene.h"

namespace world {
namespace {

constexpr uint8_t waiting = 20;
constexpr uint8_t lifting = 47;
constexpr int wait_ticks = 30;
constexpr int lift_ticks = 32;         // eight frames of four ticks
constexpr int ticks_per_frame = 4;

}  // namespace

cage::cage(int cx, int cy) {
  // A level holds at most the list's 20 cages; a further one is not listed.
  cage_list.add(this);
  kind = kind_inert;
  depth = 15;
  place_at_cell(*this, cx, cy, 0, 3);
  // The first update clears the cage's cell.
  set_state(*this, idle);
}

void cage::update() {
  if (!moving) return;
  if (state == idle) {
    set_cell_code(current_map, cell_x, cell_y, 0);
    moving = 0;
    return;
  }
  if (state == waiting) {
    if (++timer < wait_ticks) return;
    state = lifting;
    timer = 0;
    play_sample(sample_rails);
  }
  if (state != lifting) return;
  if (++timer >= lift_ticks) {
    active = 0;
    timer = lift_ticks - 1;
    set_cell_code(current_map, cell_x, cell_y, open_cage_code);
  }
  sprite_record r = scene_get(sprite);
  r.mask = static_cast<uint16_t>(scene_group_first(3) + timer / ticks_per_frame);
  scene_put(sprite, r);
}

intptr_t cage::message(uint8_t type, intptr_t arg) {
  if (type == msg_open) {
    timer = 0;
    state = waiting;
    moving = 1;
    return 1;
  }
  if (type == msg_query) {
    if (arg == 0) return moving && state == lifting;
    return arg == query_blocks_cell;
  }
  return 0;
}

}  // namespace world
