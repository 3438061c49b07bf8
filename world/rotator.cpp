#include "world/rotator.h"

#include "common/sin16.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/object_table.h"
#include "world/push_block.h"
#include "world/scene.h"

#include <utility>

namespace world {

namespace {

constexpr int rotator_group = 3;
constexpr int pivot_mask = 33;
constexpr int arm_mask = 41;
constexpr int arm_frames = 16;      // four frames to each quarter turn
constexpr uint8_t held_code = 254;
constexpr int turn_ticks = 16;
constexpr int ticks_a_frame = 4;
constexpr int32_t reach_x = 20, reach_y = 24;   // the ellipse the arm tips follow
constexpr intptr_t query_harm = 200;
constexpr intptr_t harm_deadly = 3;

struct offset {
  int8_t dx, dy;
};
// Per turn code: the corner swept and the cell turned to, from the arm's cell.
constexpr offset corner_offset[8] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}};
constexpr offset target_offset[8] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

void show_mask(const game_object& o, int mask) {
  if (o.sprite < 0) return;
  sprite_record r = scene_get(o.sprite);
  r.mask = static_cast<uint16_t>(scene_group_first(rotator_group) + mask);
  scene_put(o.sprite, r);
}

game_object* pushable_on(int x, int y) {
  for (int i = 0; i < pushable_list.count; ++i) {
    game_object* p = pushable_list.at(i);
    if (p && p->active && p->cell_x == x && p->cell_y == y) return p;
  }
  return nullptr;
}

// The code of a cell as the arm must give it back: a pushable standing there
// tells the code it covers, for it may leave before the turn ends.
uint8_t covered_code(int x, int y) {
  if (game_object* p = pushable_on(x, y)) return static_cast<uint8_t>(p->message(msg_query, query_push_block_under));
  return cell_code_at(current_map, x, y);
}

// A pushable in the sweep is pushed on one cell; one that cannot move sinks.
void shove(int x, int y, int dir) {
  game_object* p = pushable_on(x, y);
  if (p && p->message(msg_nudge, dir) != 1) p->message(msg_hit, 0);
}

// An arm may sweep a cell that is open or holds a pushable.
bool sweepable(int x, int y) {
  uint32_t f = cell_flags_at(x, y);
  return !(f & cell_solid) || (f & cell_blocks_push);
}

}  // namespace

rotator_arm::rotator_arm(int cx, int cy, uint8_t side) : arm_orientation(side) {
  kind = kind_deadly;
  depth = 0;
  place_at_cell(*this, cx, cy, 0, rotator_group);
  show_mask(*this, arm_mask + 4 * arm_orientation);
  set_state(*this, idle);
}

int rotator_arm::from_x() const { return cell_x - target_offset[turn_code].dx; }
int rotator_arm::from_y() const { return cell_y - target_offset[turn_code].dy; }
int rotator_arm::corner_x() const { return from_x() + corner_offset[turn_code].dx; }
int rotator_arm::corner_y() const { return from_y() + corner_offset[turn_code].dy; }

// The cell under a new arm is taken over on its first tick.
void rotator_arm::update() {
  if (state != idle || !moving) return;
  saved_cell = cell_code_at(current_map, cell_x, cell_y);
  set_cell_code(current_map, cell_x, cell_y, held_code);
  moving = 0;
}

// Pushables in the way go aside away from the arm: out of an upright arm's
// corner, which lies beside it, and on across any target cell.
void rotator_arm::turn(uint8_t code) {
  turn_code = code & 7;
  bool onward = turn_code & 4;   // the orientation steps +1
  const offset c = corner_offset[turn_code], t = target_offset[turn_code];
  int cx = cell_x + c.dx, cy = cell_y + c.dy;
  int tx = cell_x + t.dx, ty = cell_y + t.dy;
  saved_corner = covered_code(cx, cy);
  saved_target = covered_code(tx, ty);
  if ((cell_flags_at(cx, cy) & cell_blocks_push) && (arm_orientation & 1)) shove(cx, cy, c.dx);
  if (cell_flags_at(tx, ty) & cell_blocks_push) shove(tx, ty, t.dx);
  set_cell_code(current_map, cx, cy, held_code);
  set_cell_code(current_map, tx, ty, held_code);
  cell_x = static_cast<int16_t>(tx);
  cell_y = static_cast<int16_t>(ty);
  arm_orientation = static_cast<uint8_t>((arm_orientation + (onward ? 1 : -1)) & 3);
}

intptr_t rotator_arm::message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_hit:
      return 0;
    case msg_query:
      if (arg == query_harm) return harm_deadly;
      if (arg == query_blocks_move || arg == query_blocks_cell) return 1;
      if (arg >= query_body && arg <= query_snappable) return 0;
      return object_message(*this, type, arg);
    default:
      return object_message(*this, type, arg);
  }
}

rotator::rotator(int cx, int cy, uint8_t o) : orientation(o & 1) {
  rotator_list.add(this);
  depth = 0;
  place_at_cell(*this, cx, cy, pivot_mask + 4 * orientation, rotator_group);
  int dx = orientation ? 0 : 1, dy = orientation ? 1 : 0;
  arms[0] = spawn<rotator_arm>(cx - dx, cy - dy, orientation);
  arms[1] = spawn<rotator_arm>(cx + dx, cy + dy, static_cast<uint8_t>(orientation + 2));
  set_cell_code(current_map, cx, cy, held_code);
}

intptr_t rotator::message(uint8_t type, intptr_t arg) {
  if (type != msg_nudge || moving) return 0;
  return rotate(arg);
}

intptr_t rotator::rotate(intptr_t request) {
  if (request != 0 && request != 1) return 0;
  bool upright = orientation & 1;
  rotator_arm* first = arms[(orientation >> 1) & 1];
  rotator_arm* second = arms[((orientation >> 1) & 1) ^ 1];
  uint8_t first_code, second_code;
  if (request == 0) {
    first_code = upright ? 1 : 0;
    second_code = upright ? 3 : 2;
  } else {
    first_code = upright ? 6 : 5;
    second_code = upright ? 4 : 7;
  }
  for (auto [arm, code] : {std::pair{first, first_code}, std::pair{second, second_code}}) {
    if (!sweepable(arm->cell_x + target_offset[code].dx, arm->cell_y + target_offset[code].dy)) return 0;
    if (!sweepable(arm->cell_x + corner_offset[code].dx, arm->cell_y + corner_offset[code].dy)) return 0;
  }
  first->turn(first_code);
  second->turn(second_code);
  set_state(*this, request == 0 ? rotator_turn_back : rotator_turn_on);
  direction = static_cast<int8_t>(request == 0 ? -1 : 1);
  return 1;
}

// Frames and arm positions of the tick; the arm tips follow an ellipse about
// the pivot, the first arm pointer's on the side the angle points away from.
void rotator::show_turn() {
  int step = timer / ticks_a_frame;
  int s = 4 * (orientation & 1) + step;
  if (direction < 0) s = 8 - s;
  show_mask(*this, pivot_mask + (s & 7));
  auto angle = static_cast<uint16_t>(orientation * 0x4000 + direction * timer * 1024);
  int ex = (reach_x * common::cos16(angle) + 0x8000) >> 16;
  int ey = (reach_y * common::sin16(angle) + 0x8000) >> 16;
  int px = pixels(x), py = pixels(y);
  for (int i = 0; i < 2; ++i) {
    rotator_arm* arm = arms[i];
    // The frame wraps within the arm's sixteen: a turn from down to left
    // passes the last frames, not the pivot's.
    int frame = (4 * arm->arm_orientation + direction * (step - 4)) & (arm_frames - 1);
    show_mask(*arm, arm_mask + frame);
    if (arm->sprite < 0) continue;
    int side = i == 0 ? -1 : 1;
    sprite_record r = scene_get(arm->sprite);
    r.x = static_cast<int16_t>(px + side * ex);
    r.y = static_cast<int16_t>(py + side * ey);
    r.z = static_cast<int16_t>((r.x - r.y - 2 * arm->depth + 612) * 16);
    scene_put(arm->sprite, r);
  }
}

// A quarter into the turn the arms have left their cells; a pushable still
// in a corner is sunk, and the corner gets back the code it covered.
void rotator::release_from_cells() {
  for (rotator_arm* arm : arms) {
    set_cell_code(current_map, arm->from_x(), arm->from_y(), arm->saved_cell);
    if (game_object* p = pushable_on(arm->corner_x(), arm->corner_y())) p->message(msg_hit, 0);
  }
}

void rotator::finish_turn() {
  moving = 0;
  for (rotator_arm* arm : arms) {
    set_cell_code(current_map, arm->corner_x(), arm->corner_y(), arm->saved_corner);
    arm->saved_cell = arm->saved_target;
    // The arm rests where its sprite now stands.
    arm->x = fix(resting_x(arm->cell_x));
    arm->y = fix(resting_y(arm->cell_y));
  }
  bool upright = orientation & 1;
  if ((state == rotator_turn_back && !upright) || (state == rotator_turn_on && upright)) orientation ^= 2;
  orientation ^= 1;
}

void rotator::update() {
  if (!moving || (state != rotator_turn_back && state != rotator_turn_on)) return;
  ++timer;
  if (timer % ticks_a_frame) return;
  show_turn();
  if (timer == ticks_a_frame) release_from_cells();
  if (timer >= turn_ticks) finish_turn();
}

}  // namespace world
