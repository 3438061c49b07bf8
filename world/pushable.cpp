/*
 * Moves a pushable from cell to cell while keeping the map's codes right. Messages start steps and
 * pushes; each tick pushable_update crushes contacts, lets run_motion advance the current motion
 * and, once nothing moves, has settle choose between falling, flying from a pad and resting. Steps
 * and falls carry two covered codes between these calls: under for the cell held and left_behind
 * for the one being left, so left_behind must be filled before enter_cell overwrites under.
 */
#include "world/pushable.h"

#include "world/cell_flags.h"
#include "world/cell_search.h"
#include "world/class_lists.h"
#include "world/contacts.h"
#include "world/fatal.h"
#include "world/ladder.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/object_table.h"
#include "world/push_block.h"
#include "world/samples.h"
#include "world/scene.h"

namespace world {

namespace {

constexpr int32_t fall_gain = 0x4CCC;
constexpr int32_t fall_top_speed = 0x40000;
constexpr intptr_t query_partner = 0;

// Tumbles while it teleports.
const anim_record pushable_anims[] = {
    {teleport, 643, 8, 0x3333, teleport},
    {anim_end, 0, 0, 0, 0},
};

}  // namespace

void enlist_pushable(game_object& o) {
  if (pushable_list.add(&o) < 0) fatal("too many boulders and blocks in the level");
}

pushable::pushable(const settings& s) : cfg(s) { enlist_pushable(*this); }

void pushable::place(int cx, int cy) {
  depth = 8;
  anim_table = pushable_anims;
  place_at_cell(*this, cx, cy, cfg.mask, cfg.group);
  // Read before mark_rest writes 253 over the cell, or that mark would later be put back as the
  // covered code.
  under = cell_code_at(current_map, cx, cy);
  mark_rest();
}

void pushable::show(int frame) const {
  if (sprite < 0) return;
  sprite_record r = scene_get(sprite);
  r.mask = static_cast<uint16_t>(scene_group_first(cfg.group) + cfg.mask + frame);
  scene_put(sprite, r);
}

void pushable::mark_rest() { set_cell_code(current_map, cell_x, cell_y, push_block_rest_code); }

// The new cell's code is kept and the cell shows it is being entered.
void pushable::enter_cell() {
  under = cell_code_at(current_map, cell_x, cell_y);
  set_cell_code(current_map, cell_x, cell_y, push_block_moving_code);
}

intptr_t pushable::nudge(int dir) {
  // A second step before the first ends would lose the code it left behind.
  if (moving) return 0;
  push_direction = static_cast<int8_t>(dir);
  int tx = cell_x + dir;
  uint32_t f = cell_flags_at(tx, cell_y);
  if ((f & cell_solid) && !(f & cell_transport)) return 0;
  if (object_answering(tx, cell_y, query_blocks_move, this)) return 0;
  set_state(*this, dir > 0 ? step_right : step_left);
  // The old cell keeps its 253 until the step ends: stepping right from column 5, column 6 turns
  // 254 now and run_motion gives column 5 its code back later.
  left_behind = under;
  enter_cell();
  play_sample(sample_movecell);
  return 1;
}

intptr_t pushable::push(intptr_t speed) {
  bool pushed = state == pushed_left || state == pushed_right;
  if (moving && !pushed) return 0;
  if (moving) {
    mark_rest();
    moving = 0;
  }
  intptr_t result = object_message(*this, msg_push, speed);
  if (cfg.push_answers_base && !moving) return result;
  push_direction = state == pushed_left ? -1 : 1;
  // Unlike a step, a push gives the old cell its code back at once: cell_x is already the new
  // column, while under still belongs to the one behind.
  set_cell_code(current_map, cell_x - push_direction, cell_y, under);
  enter_cell();
  return cfg.push_answers_base ? result : 1;
}

intptr_t pushable::pushable_message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_nudge:
      if (arg == 1 || arg == -1) return nudge(static_cast<int>(arg));
      speed = static_cast<int32_t>(arg);
      return 0;
    case msg_push:
      return push(arg);
    case msg_hit:
      return hit(arg);
    case msg_query:
      if (teleporting(*this)) return 0;
      if (arg >= query_blocks_cell && arg <= query_sets_off) return 1;
      if (arg == query_push_block_under) return under;
      if (arg == query_ladder_under) {
        // The map shows the pushable's own mark here, so the ladder code goes into under and
        // reaches the map when the pushable leaves.
        under = ladder_cell_code;
        return 1;
      }
      if (arg == query_push_block_reread) {
        under = cell_code_at(current_map, cell_x, cell_y);
        mark_rest();
        return 1;
      }
      return object_message(*this, type, arg);
    default:
      return object_message(*this, type, arg);
  }
}

// What lies under it, or level with it, is crushed.
void pushable::crush_contacts() {
  for (int k = 0; k < contact_count; ++k) {
    game_object* c = contact(*this, k);
    // y grows downward, so contacts with a smaller y are above and are spared.
    if (!c || c->y < y) continue;
    if (c->message(msg_hit, hit_crush) == answer_boulder_gives_way && cfg.reread_after_give_way)
      under = cell_code_at(current_map, cell_x, cell_y);
  }
}

bool pushable::fall_step() {
  int32_t& fall_speed = this->*cfg.fall_speed;
  // Speeds are 16.16, and the limit is tested before the gain: from 0, the 14th gain gives 14 *
  // 19660 = 275240, about 4.2 a tick, where it stays.
  if (fall_speed < fall_top_speed) fall_speed += fall_gain;
  y += fall_speed;
  // cell_y is the row being entered. Falling from row 4 to a floor under row 6: on reaching row 5,
  // row 4 gets its code back and row 6 turns 254; on reaching row 6, row 5 is restored and the
  // fall ends.
  if (y >= fix(resting_y(cell_y))) {
    set_cell_code(current_map, cell_x, cell_y - 1, left_behind);
    left_behind = under;
    if (cell_y >= bottom_row) {
      set_cell_code(current_map, cell_x, cell_y, under);
      release_sprite(*this);
      active = 0;
      kind = kind_inert;
      return true;
    }
    uint32_t below = cell_flags_at(cell_x, cell_y + 1);
    if (!(below & cell_solid) || (below & cell_no_crush)) {
      ++cell_y;
      uint8_t code = cell_code_at(current_map, cell_x, cell_y);
      under = (cell_flags[code] & cfg.erased_under) ? 0 : code;
      set_cell_code(current_map, cell_x, cell_y, push_block_moving_code);
    } else {
      y = fix(resting_y(cell_y));
      stop_sample(sample_sphere1);
      play_sample(sample_sphere);
      moving = 0;
    }
  }
  sprite_sync(*this);
  return false;
}

// At the far transport it tries to slide on the way it came, else back.
void pushable::finish_teleport() {
  show(0);
  under = cell_code_at(current_map, cell_x, cell_y);
  // settle kept last_state across the flight, so it still names the step taken before it; anything
  // but step_left tries right first.
  int dir = last_state != step_left ? 1 : -1;
  if (!nudge(dir) && !nudge(-dir)) mark_rest();
}

bool pushable::run_motion() {
  switch (state) {
    case step_left:
    case step_right: {
      object_update(*this);
      // The cell left gets its code back unless something else holds it now.
      const int from = cell_x - push_direction;
      if (!moving && cell_code_at(current_map, from, cell_y) == push_block_rest_code)
        set_cell_code(current_map, from, cell_y, left_behind);
      return false;
    }
    case fall:
      return fall_step();
    case pushed_left:
    case pushed_right:
      object_update(*this);
      if (moving) return false;
      mark_rest();
      // When this ends the tick, settle runs on the next one with motion_ended false, so a block
      // pushed off an edge starts falling without sample_sphere1.
      return cfg.push_end_ends_tick;
    case teleport:
      object_update(*this);
      if (!moving) finish_teleport();
      return false;
    case sink:
      object_update(*this);
      if (!active) end_sink();
      return !active;
    default:
      object_update(*this);
      if (moving) return false;
      active = 0;
      kind = kind_inert;
      return true;
  }
}

intptr_t pushable::hit(intptr_t arg) {
  // Saved before the base handles the hit, so that end_sink can restore the cell held at that
  // moment even if cell_y has changed since.
  const int16_t row = cell_y;
  const intptr_t answer = object_message(*this, msg_hit, arg);
  if (answer && state == sink) sunk_from = row;
  return answer;
}

// Gone through the floor: the cell it held shows again what it covered,
// unless something else holds it now.
void pushable::end_sink() {
  kind = kind_inert;
  if (sunk_from >= 0 && cell_code_at(current_map, cell_x, sunk_from) == push_block_rest_code)
    set_cell_code(current_map, cell_x, sunk_from, under);
}

void pushable::settle(bool motion_ended) {
  uint32_t below = cell_flags_at(cell_x, cell_y + 1);
  if (!(below & cell_floor) || (below & cell_ladder)) {
    left_behind = under;
    set_state(*this, fall);
    enter_cell();
    if (motion_ended) play_sample(sample_sphere1);
    return;
  }
  // Tested through under, because the map cell itself shows the pushable's mark.
  if (cell_flags[under] & cell_transport) {
    // Only a pushable that has not flown from here asks where the pad leads;
    // one that arrived rests until it leaves the pad.
    if (partner != 255) return mark_rest();
    if (game_object* t = transport_at(cell_x, cell_y))
      partner = static_cast<uint8_t>(t->message(msg_query, query_partner));
    if (partner == 255) return mark_rest();
    set_cell_code(current_map, cell_x, cell_y, under);
    uint8_t heading = last_state;
    set_state(*this, teleport);
    last_state = heading;
    // A partner that names no transport starts no flight: it rests here.
    if (!moving) mark_rest();
    return;
  }
  if (motion_ended || cfg.partner_reset_always) {
    partner = 255;
    mark_rest();
  }
}

void pushable::pushable_update(bool may_crush) {
  bool was_moving = moving != 0;
  if (was_moving) {
    if (may_crush && !teleporting(*this)) crush_contacts();
    if (run_motion() || moving) return;
  }
  // An idle pushable gets here each tick with false, which is how it notices that its floor has
  // gone; true marks the tick a motion ended.
  settle(was_moving);
}

}  // namespace world
