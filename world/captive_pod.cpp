#include "world/captive_pod.h"

#include "world/captive.h"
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

constexpr int pod_group = 5;
constexpr int pod_mask = 181;
constexpr int32_t fall_gain = 0x4CCC;
constexpr int32_t fall_top_speed = 0x40000;
constexpr intptr_t query_blocks_move = 400;
constexpr intptr_t query_partner = 0;

const anim_record pod_anims[] = {
    {teleport, 643, 8, 0x3333, teleport},
    {anim_end, 0, 0, 0, 0},
};

void show_pod(const game_object& o, int frame) {
  if (o.sprite < 0) return;
  sprite_record r = scene_get(o.sprite);
  r.mask = static_cast<uint16_t>(scene_group_first(pod_group) + pod_mask + frame);
  scene_put(o.sprite, r);
}

// The last entry takes the leaving one's place, so the list stays packed.
void leave_pushables(const game_object* o) {
  for (int i = 0; i < pushable_list.count; ++i)
    if (pushable_list.items[i] == o) {
      pushable_list.items[i] = pushable_list.items[pushable_list.count - 1];
      pushable_list.items[--pushable_list.count] = nullptr;
      return;
    }
}

}  // namespace

captive_pod::captive_pod(int cx, int cy) {
  order_find(orders, captive_code, captive_words);
  kind = kind_captive_pod;
  if (pushable_list.add(this) < 0) fatal("too many boulders and blocks in the level");
  depth = 8;
  anim_table = pod_anims;
  place_at_cell(*this, cx, cy, pod_mask, pod_group);
  under = cell_code_at(current_map, cx, cy);
  mark_rest();
}

void captive_pod::mark_rest() { set_cell_code(current_map, cell_x, cell_y, captive_pod_rest_code); }

void captive_pod::enter_cell() {
  under = cell_code_at(current_map, cell_x, cell_y);
  set_cell_code(current_map, cell_x, cell_y, captive_pod_moving_code);
}

intptr_t captive_pod::nudge(int dir) {
  // A second step before the first ends would lose the code it left behind.
  if (moving) return 0;
  push_direction = static_cast<int8_t>(dir);
  int tx = cell_x + dir;
  uint32_t f = cell_flags_at(tx, cell_y);
  if ((f & cell_solid) && !(f & cell_transport)) return 0;
  if (object_answering(tx, cell_y, query_blocks_move, this)) return 0;
  set_state(*this, dir > 0 ? step_right : step_left);
  left_behind = under;
  enter_cell();
  play_sample(sample_movecell);
  return 1;
}

intptr_t captive_pod::push(intptr_t speed) {
  bool pushed = state == pushed_left || state == pushed_right;
  if (moving && !pushed) return 0;
  if (moving) {
    mark_rest();
    moving = 0;
  }
  intptr_t result = object_message(*this, msg_push, speed);
  if (!moving) return result;
  push_direction = state == pushed_left ? -1 : 1;
  set_cell_code(current_map, cell_x - push_direction, cell_y, under);
  enter_cell();
  return result;
}

intptr_t captive_pod::wake() {
  if (kind != kind_captive_pod) return 0;
  kind = kind_inert;
  set_state(*this, captive_pod_hatch);
  set_cell_code(current_map, cell_x, cell_y, captive_pod_moving_code);
  return 1;
}

intptr_t captive_pod::message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_hit:
      if (arg == hit_pipe_flow) return 0;
      return object_message(*this, type, arg);
    case msg_wake:
      return wake();
    case msg_nudge:
      if (arg == 1 || arg == -1) return nudge(static_cast<int>(arg));
      speed = static_cast<int32_t>(arg);
      return 0;
    case msg_open:
      if (arg != open_pod_liquid) return 0;
      message(msg_wake, 0);
      return 1;
    case msg_push:
      return push(arg);
    case msg_query:
      if (teleporting(*this)) return 0;
      if (arg >= 401 && arg <= 404) return 1;
      if (arg == query_push_block_under) return under;
      if (arg == query_ladder_under) {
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
void captive_pod::crush_contacts() {
  for (int k = 0; k < contact_count; ++k) {
    game_object* c = contact(*this, k);
    if (c && c->y >= y) c->message(msg_hit, hit_crush);
  }
}

bool captive_pod::fall_step() {
  if (timer < fall_top_speed) timer += fall_gain;
  y += timer;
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
      under = (cell_flags[code] & cell_no_crush) ? 0 : code;
      set_cell_code(current_map, cell_x, cell_y, captive_pod_moving_code);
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

bool captive_pod::hatch_step() {
  ++timer;
  if (timer == captive_pod_hatch_ticks / 2) {
    set_cell_code(current_map, cell_x, cell_y, under);
    kind = kind_inert;
  }
  if (timer < captive_pod_hatch_ticks) {
    show_pod(*this, timer / 2);
    return true;
  }
  release_sprite(*this);
  spawn<captive>(cell_x, cell_y, 0, orders);
  leave_pushables(this);
  active = 0;
  remove_man(this);
  return true;
}

// At the far transport it tries to step off the way it came, else back.
void captive_pod::finish_teleport() {
  show_pod(*this, 0);
  under = cell_code_at(current_map, cell_x, cell_y);
  int dir = last_state != step_left ? 1 : -1;
  if (!nudge(dir) && !nudge(-dir)) mark_rest();
}

bool captive_pod::run_motion() {
  switch (state) {
    case step_left:
    case step_right:
      object_update(*this);
      if (!moving) set_cell_code(current_map, cell_x - push_direction, cell_y, left_behind);
      return false;
    case fall:
      return fall_step();
    case pushed_left:
    case pushed_right:
      object_update(*this);
      if (!moving) mark_rest();
      return false;
    case captive_pod_hatch:
      return hatch_step();
    case teleport:
      object_update(*this);
      if (!moving) finish_teleport();
      return false;
    default:
      object_update(*this);
      if (moving) return false;
      active = 0;
      kind = kind_inert;
      return true;
  }
}

void captive_pod::settle(bool motion_ended) {
  uint32_t below = cell_flags_at(cell_x, cell_y + 1);
  if (!(below & cell_floor) || (below & cell_ladder)) {
    left_behind = under;
    set_state(*this, fall);
    enter_cell();
    if (motion_ended) play_sample(sample_sphere1);
    return;
  }
  if (cell_flags[under] & cell_transport) {
    if (partner == 255)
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
  partner = 255;
  mark_rest();
}

void captive_pod::update() {
  bool was_moving = moving != 0;
  if (was_moving) {
    if (!teleporting(*this) && kind == kind_captive_pod) crush_contacts();
    if (run_motion() || moving) return;
  }
  settle(was_moving);
}

}  // namespace world
