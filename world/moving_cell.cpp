/*
 * Takes a cell through one step per update: it sinks over 16 ticks, then either ends there or
 * waits at the bottom, tests the gap and rises. The state picks the step method, and timer counts
 * the sinking or rising ticks, the wait or the blocked countdown, depending on that state. The
 * constructor takes the code out of layer A and borrows the map's sprite; the rise puts the code
 * back on its way up. Each drawn step derives z, shade and the shadow below from depth.
 */
#include "world/moving_cell.h"

#include "world/cell_flags.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/object_table.h"
#include "world/player.h"
#include "world/policy.h"
#include "world/samples.h"
#include "world/scene.h"

namespace world {

namespace {

// States of the cell's life.
constexpr uint8_t sinking_for_good = 1;
constexpr uint8_t blocked_state = 3;
constexpr uint8_t down_state = 20;
constexpr uint8_t sinking_to_return = 21;
constexpr uint8_t rising_state = 22;

constexpr int sink_ticks = 16;
constexpr int bottom_depth = 15;
constexpr int recheck_at = 6;      // tick of the rise at which the gap is swept
constexpr int blocked_ticks = 60;
constexpr int32_t retry_delay = 60;
constexpr int shadow_group = 8;
constexpr intptr_t query_player_points = 20;

// Indexed by depth, which therefore has to stay within 0 to 15; depth 8 gives shade 3.
constexpr uint8_t shade[bottom_depth + 1] = {0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 5, 6, 6};


bool stands_on(const game_object& o, int x, int y) { return o.active && o.cell_x == x && o.cell_y == y; }

// A moving cell that already holds (x, y), searched from the top of the table.
bool cell_taken(int x, int y) {
  for (int slot = object_table.count - 1; slot >= 0; --slot) {
    const game_object* o = object_table.slots[slot];
    if (o && o->kind == kind_moving_cell && stands_on(*o, x, y)) return true;
  }
  return false;
}

}  // namespace

move_cell::move_cell(int cx, int cy, uint8_t made_by, int returns, int32_t delay)
    : owner(made_by), return_delay(delay) {
  // A second cell here would save the 0 left by the first and later write that back to the map, so
  // this test comes before any map change. The cell being built can't find itself, as spawn stores
  // an object only after constructing it.
  if (cell_taken(cx, cy)) {
    set_state(*this, idle);
    return;
  }
  cell_x = static_cast<int16_t>(cx);
  cell_y = static_cast<int16_t>(cy);
  kind = kind_moving_cell;
  depth = 0;
  // The map keeps owning the sprite; the slot only borrows it.
  if (int16_t* slot = sprite_slot_at(current_map, current_map.sprite_a, cx, cy)) sprite = *slot;
  if (sprite >= 0) {
    sprite_record r = scene_get(sprite);
    r.drawer = static_cast<uint8_t>(scene_register_drawer(drawer_kind::pal_remap));
    r.user = 0;
    scene_put(sprite, r);
  }
  x = fix(resting_x(cx));
  y = fix(resting_y(cy));
  saved_code = cell_code_at(current_map, cx, cy);
  set_cell_code(current_map, cx, cy, 0);
  play_sample(sample_movecell);
  set_state(*this, returns ? sinking_to_return : sinking_for_good);
  // The sinking state shares its number with a step up; the cell stays put.
  cell_y = static_cast<int16_t>(cy);
}

void move_cell::draw() {
  if (sprite < 0) return;
  sprite_sync(*this);
  sprite_record r = scene_get(sprite);
  // Each unit of depth takes 32 off z, so the cell at depth 15 lies 480 lower than at depth 0.
  r.z = static_cast<int16_t>((612 - pixels(y) + pixels(x) - 2 * depth) * 16);
  int32_t user = shade[depth];
  if (r.user != user) {
    r.user = user;
    r.flags |= policy::sprite_flags.redraw;
  }
  scene_put(sprite, r);
  // The shadow one row further runs through eight masks: depth 0 gives the group's first, depth 15
  // the seventh after it.
  if (int16_t* below = sprite_slot_at(current_map, current_map.sprite_shadow, cell_x, cell_y + 1); below && *below >= 0) {
    sprite_record s = scene_get(*below);
    s.mask = static_cast<uint16_t>(scene_group_first(shadow_group) + depth / 2);
    scene_put(*below, s);
  }
}

void move_cell::sinking() {
  ++timer;
  if (timer < sink_ticks) {
    depth = static_cast<int8_t>(timer);
  } else {
    depth = bottom_depth;
    if (state == sinking_for_good) {
      remove_man(this);
    } else {
      set_state(*this, down_state);
      timer = return_delay;
    }
  }
  draw();
}

void move_cell::down() {
  // With a delay of 60, 59 updates return here and the 60th goes on. After that timer stays 0 and
  // the gap is tested on each update.
  if (timer > 0 && --timer > 0) return;
  game_object* others = nullptr;
  for (int slot = 0; slot < object_table.count; ++slot) {
    game_object* o = object_table.slots[slot];
    if (!o || o == this || !stands_on(*o, cell_x, cell_y)) continue;
    if (o->message(msg_query, query_blocks_cell)) {
      state = blocked_state;
      timer = blocked_ticks;
      // move_speed is reused here for the blocker's slot, which blocked() looks up.
      move_speed = slot;
      return;
    }
    others = o;
  }
  if ((cell_flags_at(cell_x, cell_y) & cell_solid) && !others) return;
  set_state(*this, rising_state);
  play_sample(sample_movecell);
}

void move_cell::blocked() {
  game_object* o = man_at(move_speed);
  // The slot may have been emptied or refilled since, so the object is tested afresh. While it
  // holds the cell, the countdown restarts at 60.
  if (o && o != this && stands_on(*o, cell_x, cell_y) && o->message(msg_query, query_blocks_cell)) {
    timer = blocked_ticks;
    return;
  }
  if (--timer <= 0) state = down_state;
}

// Timer 6 joins the sinking partway, so 10 more updates reach the bottom. Later attempts then wait
// 60 ticks, whatever delay the constructor was given.
void move_cell::sink_again() {
  state = sinking_to_return;
  timer = recheck_at;
  return_delay = retry_delay;
}

// Whatever stands in the gap either holds the cell down or is swept away.
bool move_cell::sweep_cell() {
  for (int slot = object_table.count - 1; slot >= 0; --slot) {
    game_object* o = object_table.slots[slot];
    if (!o || o == this || !stands_on(*o, cell_x, cell_y)) continue;
    if (o->message(msg_query, query_blocks_cell)) {
      sink_again();
      return true;
    }
    if (o->kind == kind_deadly && owner != no_owner)
      if (game_object* p = player_list.at(owner)) p->message(msg_query, query_player_points);
    o->message(msg_hit, 0);
  }
  return false;
}

void move_cell::rising() {
  ++timer;
  // At tick 6 the gap is tested a last time and the code goes back into layer A, well before the
  // cell is at the top. The flags are read before that write, or the cell's own code could count
  // as the obstacle.
  if (timer == recheck_at) {
    uint32_t f = cell_flags_at(cell_x, cell_y);
    if ((f & cell_solid) && !(f & cell_no_crush)) return sink_again();
    if (sweep_cell()) return;
    set_cell_code(current_map, cell_x, cell_y, saved_code);
  }
  if (timer < sink_ticks) {
    depth = static_cast<int8_t>(bottom_depth - timer);
    return draw();
  }
  depth = 0;
  draw();
  if (sprite >= 0) {
    // The map's sprite outlives this object, so the remap drawer is taken off it before the
    // removal.
    sprite_record r = scene_get(sprite);
    r.drawer = 0;
    r.flags |= policy::sprite_flags.redraw;
    scene_put(sprite, r);
  }
  remove_man(this);
}

void move_cell::update() {
  if (!moving) return;
  switch (state) {
    case sinking_for_good:
    case sinking_to_return: return sinking();
    case down_state: return down();
    case blocked_state: return blocked();
    case rising_state: return rising();
    case idle: return remove_man(this);
    default: return;
  }
}

intptr_t move_cell::message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_nudge:
      if (arg != 1 || !moving || state != down_state) return 0;
      timer = 0;
      return 1;
    case msg_hit:
      return 0;
    case msg_query:
      // The base handler would answer 1 to the first and last of these questions.
      if (arg >= query_blocks_move && arg <= query_opens_doors) return 0;
      return object_message(*this, type, arg);
    default:
      return object_message(*this, type, arg);
  }
}

}  // namespace world
