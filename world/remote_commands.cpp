#include "world/remote_commands.h"

#include "world/bridge.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/hint_hand.h"
#include "world/ladder.h"
#include "world/level_map.h"
#include "world/moving_cell.h"
#include "world/object_table.h"
#include "world/samples.h"

namespace world {
namespace {

constexpr int bridge_length = 20;

// The first object on a cell, walking the table from its highest slot down,
// that `match` accepts; null when none. Objects out of play are passed over:
// one removed earlier in the tick (a hand just handed off) is gone already.
template <class Match>
game_object* find_on_cell(int cx, int cy, Match match) {
  for (int slot = object_table.count - 1; slot >= 0; --slot) {
    game_object* o = object_table.slots[slot];
    if (o && o->active && o->cell_x == cx && o->cell_y == cy && match(*o)) return o;
  }
  return nullptr;
}

game_object* kind_on_cell(int cx, int cy, uint8_t kind) {
  return find_on_cell(cx, cy, [kind](const game_object& o) { return o.kind == kind; });
}

// A message to a class-list entry; an index the list does not hold answers 0.
template <class List>
intptr_t tell(const List& list, int32_t index, uint8_t type, intptr_t arg) {
  game_object* o = list.at(index);
  return o ? o->message(type, arg) : 0;
}

// The same message to the entry of every remaining argument; the OR of the answers.
template <class List>
uint8_t tell_each(order_cursor& c, const List& list, uint8_t type) {
  uint8_t result = 0;
  while (order_has_arg(c)) result |= static_cast<uint8_t>(tell(list, order_int(c), type, 0));
  return result;
}

struct runner {
  game_object& self;
  order_cursor& c;
  const remote_vocabulary& vocabulary;
  uint8_t result = 0;
  int to_run = 1;

  void hand() {
    const int32_t cx = order_int(c), cy = order_int(c), d = order_int(c);
    if (d != -1 && !kind_on_cell(cx, cy, kind_hint_hand)) {
      const int32_t lifetime = order_has_arg(c) ? order_int(c) : 0;
      spawn<hint_hand>(cx, cy, d, lifetime);
    }
    order_line(c);
    ++to_run;
  }

  void ball_out() {
    const int32_t n = order_int(c), v = order_int(c);
    const bool ball = tell(sphere_hole_list, n, msg_query, query_hole_ball) != 0;
    if (ball == (v != 0)) order_line(c);
    else order_skip(c);
    ++to_run;
  }

  void ladder_at() {
    const int32_t cx = order_int(c), cy = order_int(c);
    const uint32_t f = cell_flags_at(cx, cy);
    if ((f & (cell_solid | cell_ladder | cell_floor)) && !(f & cell_blocks_push)) return;
    spawn<ladder>(cx, cy, static_cast<uint8_t>(order_int(c)));
    result = 1;
  }

  void move_cell_at() {
    const int32_t cx = order_int(c), cy = order_int(c);
    const uint32_t f = cell_flags_at(cx, cy);
    if (!(f & cell_solid) || (f & cell_blocks_push)) return;
    if (kind_on_cell(cx, cy, kind_moving_cell)) {
      result = 0;
      return;
    }
    // No player made it: it comes back after `back` ticks, or never for 0.
    const int32_t back = order_int(c);
    spawn<move_cell>(cx, cy, no_owner, back != 0, back);
    result = 1;
  }

  void back_cell() {
    const int32_t cx = order_int(c), cy = order_int(c);
    const bool only_cells = vocabulary.back_cell_asks_moving_cells_only;
    const bool held = find_on_cell(cx, cy, [only_cells](game_object& o) {
      return (!only_cells || o.kind == kind_moving_cell) && o.message(msg_query, query_blocks_cell) != 0;
    });
    if (held) {
      result = 0;
      return;
    }
    if (game_object* cell = kind_on_cell(cx, cy, kind_moving_cell))
      result = static_cast<uint8_t>(cell->message(msg_nudge, 1));
  }

  void bridge_at() {
    const int32_t cx = order_int(c), cy = order_int(c);
    constexpr uint32_t bearing = cell_solid | cell_floor;
    if (cell_flags_at(cx, cy) & bearing) return;
    const int dir = cell_flags_at(cx - 1, cy) & bearing ? 1 : -1;
    if (find_on_cell(cx, cy, [](const game_object& o) { return o.depth < 16; })) return;
    spawn<bridge>(cx, cy, dir, bridge_length, order_int(c));
    play_sample(sample_bridge);
    result = 1;
  }

  void hand_off() {
    const int32_t cx = order_int(c), cy = order_int(c);
    if (game_object* h = kind_on_cell(cx, cy, kind_hint_hand)) h->message(msg_hit, hit_hand_off);
    order_line(c);
    ++to_run;
  }

  void open_hole() {
    const int32_t n = order_int(c), v = order_int(c);
    const intptr_t own_cell = intptr_t{self.cell_y} * current_map.width + self.cell_x;
    result = static_cast<uint8_t>(tell(sphere_hole_list, n, msg_open, intptr_t{v} * 65536 + own_cell));
  }

  template <class List>
  void nudge(const List& list) {
    const int32_t n = order_int(c), d = order_int(c);
    result = static_cast<uint8_t>(tell(list, n, msg_nudge, d));
  }

  void run_one() {
    const int word = order_next(c);
    if (word < 0 || word >= vocabulary.count) return;
    switch (vocabulary.commands[word]) {
      case rc_move_lift: result |= tell_each(c, lift_list, msg_lift); break;
      case rc_open_hole: open_hole(); break;
      case rc_ball_out: ball_out(); break;
      case rc_hand: hand(); break;
      case rc_heavy_door: result |= tell_each(c, heavy_door_list, msg_open); break;
      case rc_ladder: ladder_at(); break;
      case rc_move_cell: move_cell_at(); break;
      case rc_move_isle: result |= tell_each(c, isle_list, msg_push); break;
      case rc_back_cell: back_cell(); break;
      case rc_next_line: order_line(c); ++to_run; break;
      case rc_bridge: bridge_at(); break;
      case rc_rotate: nudge(rotator_list); break;
      case rc_hand_off: hand_off(); break;
      case rc_turn_vent: nudge(vent_list); break;
      case rc_nop: result = 1; break;
      case rc_none: break;
    }
  }
};

}  // namespace

uint8_t run_remote_commands(game_object& self, order_cursor& cursor, const remote_vocabulary& vocabulary) {
  runner r{self, cursor, vocabulary};
  // Commands that only read on ("1", "Hand", "HandOff", "BallOut") stop after
  // one pass over the block; the next run starts where this one stopped.
  for (uint32_t read = 0; read < cursor.pass_words && r.to_run-- > 0; ++read) r.run_one();
  if (r.result) order_line(cursor);
  return r.result;
}

}  // namespace world
