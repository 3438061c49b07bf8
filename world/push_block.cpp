/*
 * Binds the shared pushable behaviour to one settings record: the constructor places the block on
 * its cell, and both messages and ticks are forwarded to the base, with crushing switched on.
 */
#include "world/push_block.h"

#include "world/cell_flags.h"

namespace world {

namespace {

const pushable::settings block_settings = {
    .group = 3,
    .mask = 24,
    .fall_speed = &game_object::move_speed,
    .erased_under = cell_no_crush,
    .reread_after_give_way = true,
    .push_answers_base = false,
    .push_end_ends_tick = true,
    .partner_reset_always = false,
};

}  // namespace

push_block::push_block(int cx, int cy) : pushable(block_settings) {
  kind = kind_push_block;
  place(cx, cy);
}

intptr_t push_block::message(uint8_t type, intptr_t arg) { return pushable_message(type, arg); }

void push_block::update() { pushable_update(true); }

}  // namespace world
