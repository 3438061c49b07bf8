#include "world/isle.h"

#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/object_table.h"
#include "world/scene.h"

namespace world {
namespace {

// The isle reads no commands.
constexpr char isle_vocabulary[] = "*";
constexpr int isle_group = 3;
constexpr int left_mask = 8;
constexpr int right_mask = 9;
constexpr int32_t isle_speed = 0x20000;   // a cell in 10 ticks

bool solid(int x, int y) { return (cell_flags_at(x, y) & cell_solid) != 0; }

uint8_t take_cell(int x, int y) {
  uint8_t code = cell_code_at(current_map, x, y);
  set_cell_code(current_map, x, y, isle_cell_code);
  return code;
}

// Sends a message to every object in play (but `except`) standing on
// (x1, y) or (x2, y); each object is asked once, even when the message moves
// it onto the other cell. Answers whether any answered non-zero.
bool tell_standing(const game_object* except, int x1, int x2, int y, uint8_t type, intptr_t arg) {
  bool any = false;
  for (int slot = 0; slot < object_table.count; ++slot) {
    game_object* o = man_at(slot);
    if (!o || o == except || !o->active || o->cell_y != y) continue;
    if (o->cell_x == x1 || o->cell_x == x2) any |= o->message(type, arg) != 0;
  }
  return any;
}

// Whether something standing on (x, y) takes the cell (answers query_body).
bool blocked_by_object(const game_object* except, int x, int y) {
  return tell_standing(except, x, x, y, msg_query, query_body);
}

}  // namespace

isle::isle(int x, int y) {
  order_find(orders, isle_code, isle_vocabulary);
  // A level holding more isles than the list keeps has the extra ones float
  // unlisted: no "MoveIsle" can name them.
  isle_list.add(this);
  kind = kind_isle;
  depth = 0;
  speed = isle_speed;
  sprite_group = isle_group;
  // Both halves are placed as the left one is; the right one then moves a
  // cell further right.
  place_at_cell(*this, x, y, right_mask, isle_group);
  sprites[1] = sprite;
  place_at_cell(*this, x, y, left_mask, isle_group);
  sprites[0] = sprite;
  place_right_half(static_cast<int16_t>(scene_get(sprites[0]).z + cell_width * 16));
  set_state(*this, idle);
}

void isle::place_right_half(int16_t z) {
  const sprite_record left = scene_get(sprites[0]);
  sprite_record r = scene_get(sprites[1]);
  r.x = static_cast<int16_t>(left.x + cell_width);
  r.y = left.y;
  r.z = z;
  scene_put(sprites[1], r);
}

void isle::update() {
  if (!moving) return;
  if (state == idle) {
    under[0] = take_cell(cell_x, cell_y);
    under[1] = take_cell(cell_x + 1, cell_y);
    moving = 0;
    return;
  }
  object_update(*this);
  place_right_half(static_cast<int16_t>((pixels(x) + cell_width + 612 - pixels(y) - 2 * depth) * 16));
  if (!moving) next_step();
}

void isle::reserve_left() {
  under[2] = under[1];
  under[1] = under[0];
  under[0] = take_cell(cell_x - 1, cell_y);
}

void isle::reserve_right() { under[2] = take_cell(cell_x + 2, cell_y); }

// Carries what stands on the isle one cell along, then steps.
void isle::set_off(uint8_t step) {
  const intptr_t signed_speed = step == step_left ? -speed : speed;
  tell_standing(this, cell_x, cell_x + 1, cell_y - 1, msg_push, signed_speed);
  set_state(*this, step);
}

// A step has ended: the cell left behind gets its code back and the isle
// goes on until the next cell is solid.
void isle::next_step() {
  if (state == step_left) {
    set_cell_code(current_map, cell_x + 2, cell_y, under[2]);
    if (solid(cell_x - 1, cell_y)) return;
    reserve_left();
    set_off(step_left);
  } else if (state == step_right) {
    set_cell_code(current_map, cell_x - 1, cell_y, under[0]);
    under[0] = under[1];
    under[1] = under[2];
    if (solid(cell_x + 2, cell_y)) return;
    reserve_right();
    set_off(step_right);
  }
}

// Sets off to the left when it can, else to the right; refused while moving,
// under a row that blocks pushes, or when boxed in.
intptr_t isle::push() {
  if (moving) return 0;
  if ((cell_flags_at(cell_x, cell_y - 1) & cell_blocks_push) &&
      (cell_flags_at(cell_x + 1, cell_y - 1) & cell_blocks_push))
    return 0;
  if (!solid(cell_x - 1, cell_y) && !blocked_by_object(this, cell_x - 1, cell_y)) {
    reserve_left();
    set_off(step_left);
    return 1;
  }
  if (solid(cell_x + 2, cell_y) || blocked_by_object(this, cell_x + 2, cell_y)) return 0;
  reserve_right();
  set_off(step_right);
  return 1;
}

intptr_t isle::message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_push: return push();
    case msg_hit: return 0;
    case msg_query:
      return arg == query_blocks_move || arg == query_blocks_cell ? 1 : 0;
    default: return object_message(*this, type, arg);
  }
}

}  // namespace world
