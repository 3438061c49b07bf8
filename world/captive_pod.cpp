/*
 * Runs a pod that behaves as a push block until it is woken, then counts through a hatching and
 * leaves a captive in its cell. msg_wake, or msg_open with the matching liquid, ends in wake(),
 * which changes the state. From then on update() calls hatch_step() instead of pushable_update(),
 * and the order cursor found in the constructor passes to the captive.
 */
#include "world/captive_pod.h"

#include "world/captive.h"
#include "world/class_lists.h"
#include "world/cell_flags.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/object_table.h"

namespace world {

namespace {

const pushable::settings pod_settings = {
    .group = 5,
    .mask = 181,
    .fall_speed = &game_object::timer,
    .erased_under = cell_floor,
    .reread_after_give_way = false,
    .push_answers_base = true,
    .push_end_ends_tick = false,
    .partner_reset_always = true,
};

// The last entry takes the leaving one's place, so the list stays packed.
void leave_pushables(const game_object* o) {
  for (int i = 0; i < pushable_list.count; ++i)
    if (pushable_list.items[i] == o) {
      // With three entries and the first one leaving, entry 2 moves to index 0, slot 2 becomes
      // null and the count 2; the moved block's index changes.
      pushable_list.items[i] = pushable_list.items[pushable_list.count - 1];
      pushable_list.items[--pushable_list.count] = nullptr;
      return;
    }
}

}  // namespace

captive_pod::captive_pod(int cx, int cy) : pushable(pod_settings) {
  order_find(orders, captive_code, captive_words);
  kind = kind_captive_pod;
  place(cx, cy);
}

intptr_t captive_pod::wake() {
  // The kind turns inert below, so a second wake during the hatching answers 0 and does not
  // restart it.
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
      return hit(arg);
    case msg_wake:
      return wake();
    case msg_open:
      if (arg != open_pod_liquid) return 0;
      message(msg_wake, 0);
      return 1;
    default:
      return pushable_message(type, arg);
  }
}

void captive_pod::hatch_step() {
  ++timer;
  // At tick 16 the cell gets back the code kept in under; the frames go on to 15 at tick 31.
  if (timer == captive_pod_hatch_ticks / 2) {
    set_cell_code(current_map, cell_x, cell_y, under);
    kind = kind_inert;
  }
  if (timer < captive_pod_hatch_ticks) return show(timer / 2);
  release_sprite(*this);
  spawn<captive>(cell_x, cell_y, 0, orders);
  leave_pushables(this);
  active = 0;
  remove_man(this);
}

void captive_pod::update() {
  if (moving && state == captive_pod_hatch) return hatch_step();
  pushable_update(kind == kind_captive_pod);
}

}  // namespace world
