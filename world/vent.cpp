#include "world/vent.h"

#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/object_table.h"
#include "world/pipe_flow.h"
#include "world/scene.h"
#include "world/vent_puff.h"

namespace world {
namespace {

constexpr int vent_group = 3;
constexpr int vent_first = 76;

bool flow_on(int x, int y) {
  for (int i = 0; i < flow_list.count; ++i) {
    const game_object* f = flow_list.at(i);
    if (f && f->cell_x == x && f->cell_y == y) return true;
  }
  return false;
}

// Whether the pipe on (x, y) has an open side facing `side`.
bool pipe_faces(int x, int y, int side) {
  const uint32_t flags = cell_flags_at(x, y);
  if (!(flags & (cell_pipe | cell_filled_pipe))) return false;
  const int p = cell_code_at(current_map, x, y) - ((flags & cell_pipe) ? empty_pipe_code : filled_pipe_code);
  return p >= 0 && p <= 6 && (pipe_pieces[p].a == side || pipe_pieces[p].b == side);
}

}  // namespace

vent::vent(int cx, int cy, int d) : pointing(static_cast<uint8_t>(d & 3)) {
  vent_list.add(this);
  depth = 12;
  place_at_cell(*this, cx, cy, vent_first + pointing, vent_group);
  set_cell_code(current_map, cx, cy, vent_cell_code);
}

void vent::update() {}

// The liquid in the full pipe the vent turned away from drains; the colour
// is the one the pipe cell is drawn in; a turn to a new pipe refills it. A
// full cell without a sprite tells no colour: it drains, but fills nothing
// (colour 0 would hatch pods and sink ghosts).
void vent::turned(int from, bool refill) {
  const int fx = cell_x + dir_dx[from], fy = cell_y + dir_dy[from];
  if (cell_flags_at(fx, fy) & cell_filled_pipe) {
    const int16_t* slot = sprite_slot_at(current_map, current_map.sprite_a, fx, fy);
    const bool drawn = slot && *slot >= 0;
    const int colour = drawn ? scene_get(*slot).user : 0;
    spawn<pipe_flow>(fx, fy, colour, 0);
    if (refill && drawn) spawn<pipe_flow>(cell_x + dir_dx[pointing], cell_y + dir_dy[pointing], colour, 0);
  }
  sprite_record r = scene_get(sprite);
  r.mask = static_cast<uint16_t>(scene_group_first(vent_group) + vent_first + pointing);
  scene_put(sprite, r);
  spawn<vent_puff>(cell_x, cell_y);
}

intptr_t vent::turn(int to) {
  if (moving || flow_on(cell_x, cell_y) ||
      flow_on(cell_x + dir_dx[pointing], cell_y + dir_dy[pointing]) ||
      !pipe_faces(cell_x + dir_dx[to], cell_y + dir_dy[to], to ^ 2))
    return 0;
  const int from = pointing;
  pointing = static_cast<uint8_t>(to);
  turned(from, true);
  return 1;
}

intptr_t vent::message(uint8_t type, intptr_t arg) {
  if (type == msg_nudge && arg >= 0 && arg <= 3) return turn(int(arg));
  if (type == msg_nudge && arg == nudge_vent_rest) {
    if (moving) return 0;
    const int from = pointing;
    pointing = 0;
    turned(from, false);
    return 1;
  }
  if (type == msg_query && arg == query_vent_pointing) return pointing;
  return 0;
}

}  // namespace world
