// The words of a captive's order block: moves, waits and the conditions that
// steer its groups.
#include "world/balloons.h"
#include "world/captive.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/hint_hand.h"
#include "world/ladder.h"
#include "world/level_map.h"
#include "world/lift.h"
#include "world/object_table.h"
#include "world/random.h"
#include "world/remote_commands.h"
#include "world/script_push.h"

namespace world {

// The position of a word here is its number in the enum below, so both lists have to change
// together, with the star last. The literal is split before the 1 because \01 would be read as a
// single octal escape.
const char captive_words[] =
    "Walk\0Pause\0PushLever\0Lifted\0CellLift\0CellLever\0BallOut\0" "1\0ForgetLift\0CellOut\0"
    "Hand\0CanGo\0Ladder\0FullLift\0Look\0HandOff\0Baloon\0CheckCell\0Where\0CheckFire\0*";

namespace {

enum word : int {
  w_walk, w_pause, w_push_lever, w_lifted, w_cell_lift, w_cell_lever, w_ball_out, w_next,
  w_forget_lift, w_cell_out, w_hand, w_can_go, w_ladder, w_full_lift, w_look, w_hand_off,
  w_baloon, w_check_cell, w_where, w_check_fire,
};

bool solid(int x, int y) { return cell_flags_at(x, y) & cell_solid; }
bool on(const game_object* o, int x, int y) { return o && o->cell_x == x && o->cell_y == y; }
// A waiting lift counts as resting even while its moving flag is set.
bool at_rest(const game_object& o) { return !o.moving || o.state == lift_waiting; }
int as_flag(bool b) { return b ? 1 : 0; }

// Asks the same question as touch_contacts(), but of a cell in the map, and accepts only the
// answer for a flame, not the one for a thrower.
bool flame_at(int x, int y) {
  for (int i = 0; i < object_table.count; ++i) {
    game_object* o = man_at(i);
    if (on(o, x, y) && o->active && o->kind == kind_deadly && o->message(msg_query, query_flame) == 1) return true;
  }
  return false;
}

}  // namespace

// A block whose words only read on waits for the next tick after one pass.
void captive::read_orders() {
  // The bound keeps a block made up of conditions and instant words from looping within one tick.
  // A word that starts or awaits a motion ends the pass earlier.
  for (uint32_t read = 0; read < orders.pass_words; ++read) {
    int w = order_next(orders);
    if (w < 0 || !run_word(w)) return;
  }
}

// A condition that holds moves to the next line; one that fails skips its group. Reading goes on
// either way, hence the constant true.
bool captive::condition(bool holds) {
  if (holds) order_line(orders);
  else order_skip(orders);
  return true;
}

// Carries out one word; true when the reading goes on to the next.
bool captive::run_word(int w) {
  // Numbers have to be taken from the cursor in the order they are written. That is why x and y
  // are read into variables first: arguments of a single call could be evaluated in either order.
  switch (w) {
    case w_walk: walk(order_int(orders)); return false;
    case w_pause: pause(); return false;
    case w_push_lever: push_lever(); return false;
    case w_baloon: baloon(); return false;
    case w_lifted: return condition(as_flag(lifted) == order_int(orders));
    case w_cell_lift: case w_cell_out: return condition(listed_here(w));
    // Holds when the named lever is not on the captive's cell, and also when there is no such
    // lever.
    case w_cell_lever: return condition(!on(lever_list.at(order_int(orders)), cell_x, cell_y));
    case w_ball_out: {
      game_object* hole = sphere_hole_list.at(order_int(orders));
      // A missing hole makes the condition fail, whereas a missing lift below counts as carrying
      // 0.
      return condition(hole && hole->message(msg_query, query_hole_ball) == 0);
    }
    case w_can_go: {
      int d = order_int(orders);
      return condition(as_flag(can_go(d)) == order_int(orders));
    }
    case w_full_lift: {
      game_object* l = lift_list.at(order_int(orders));
      intptr_t carries = l ? l->message(msg_query, 1) : 0;
      return condition(carries == order_int(orders));
    }
    case w_check_cell: case w_where: case w_check_fire: {
      int x = order_int(orders), y = order_int(orders);
      bool holds = w == w_where ? on(this, x, y)
                   : w == w_check_cell ? (cell_flags_at(x, y) & (cell_solid | cell_floor)) != 0
                                       : flame_at(x, y);
      return condition(as_flag(holds) == order_int(orders));
    }
    case w_next: break;
    case w_forget_lift: lifted = 0; break;
    case w_hand: {
      int x = order_int(orders), y = order_int(orders);
      spawn<hint_hand>(x, y, order_int(orders), 0);
      break;
    }
    case w_ladder: {
      int x = order_int(orders), y = order_int(orders);
      spawn<ladder>(x, y, static_cast<uint8_t>(order_int(orders)));
      break;
    }
    case w_look: {
      int d = order_int(orders);
      // Other numbers leave the facing as it was, and the word is still passed.
      if (d == 0 || d == 2) last_state = static_cast<uint8_t>(d);
      break;
    }
    case w_hand_off: {
      int x = order_int(orders);
      hand_off(x, order_int(orders));
      break;
    }
    default: return false;
  }
  order_line(orders);
  return true;
}

// "CellLift" and "CellOut": the numbers before the last name lifts (exit
// doors) in turn; the first that is on its cell (a lift also at rest) ends
// the list and the number after it is compared with 1, else the last number
// with 0.
bool captive::listed_here(int w) {
  int32_t n = order_int(orders);
  while (order_has_arg(orders)) {
    game_object* o = w == w_cell_lift ? lift_list.at(n) : exit_list.at(n);
    bool here = on(o, cell_x, cell_y) && (w != w_cell_lift || at_rest(*o));
    n = order_int(orders);
    if (here) return n == 1;
  }
  return n == 0;
}

// Only one hand is told, the match with the highest table index; with none there, nothing happens.
void captive::hand_off(int x, int y) {
  for (int i = object_table.count - 1; i >= 0; --i) {
    game_object* o = man_at(i);
    if (on(o, x, y) && o->active && o->kind == kind_hint_hand) {
      o->message(msg_hit, hit_hand_off);
      return;
    }
  }
}

void captive::pause() {
  int32_t n = order_int(orders);
  // Stored now because idle_tick() and burn() rely on direction during the pause.
  direction = last_state == step_left || last_state == fall_2 ? 0 : 1;
  set_state(*this, captive_pause);
  timer = n;
  order_line(orders);
}

// Without a lever here, or with one that refuses, the word stays and is tried again next tick. An
// optional 1 gives up on a refusing lever, though not on a missing one. The lever is queried after
// it has been opened, and the answer picks the pull animation.
void captive::push_lever() {
  int32_t optional = order_has_arg(orders) ? order_int(orders) : 0;
  for (int i = lever_list.count - 1; i >= 0; --i) {
    game_object* lv = lever_list.at(i);
    if (!on(lv, cell_x, cell_y)) continue;
    if (lv->message(msg_open, 0)) {
      set_state(*this, lv->message(msg_query, 0) ? captive_pull : captive_pull_back);
      order_line(orders);
    } else if (optional == 1) {
      order_line(orders);
    }
    return;
  }
}

// ---- "Walk"

void captive::walk(int d) {
  if (d < 0 || d > 6) return;
  // Letting go uses up this tick but not the word, so the walk itself comes on a later read.
  if (balloons_held) {
    message(msg_raise, raise_let_go);
    balloons_held = nullptr;
    return;
  }
  // A figure is a rider while it stands in the lift: it steps off before it
  // walks on, and the same word runs once it is out.
  if (in_lift && d != 1 && d != 3) {
    leave_lift();
    return;
  }
  switch (d) {
    case 0: return walk_side(-1);
    case 2: return walk_side(1);
    case 1: return walk_up();
    case 3: return walk_down();
    case 4: return walk_on();
    case 5:
      if (!ladder_up_free()) return;
      set_state(*this, step_up);
      return order_line(orders);
    default:
      if (!ladder_down_free()) return;
      set_state(*this, step_down);
      return order_line(orders);
  }
}

void captive::walk_side(int side) {
  const uint8_t step = side < 0 ? step_left : step_right;
  uint32_t s = cell_flags_at(cell_x + side, cell_y);
  // Inside a house only further house cells are open. Outside, a solid cell is still open if it is
  // also a transport.
  bool free = house_depth ? (s & cell_house) != 0 : !(s & cell_solid) || (s & cell_transport);
  if (free) {
    set_state(*this, step);
    return order_line(orders);
  }
  // Pushing is tried only outside houses; script_push gets the cursor, so this function does not
  // advance it.
  if (!house_depth && (s & cell_blocks_push)) script_push(*this, orders, side);
}

// A house takes precedence over a lift, and a lift over an exit door. With none of them on the
// cell, the word is retried.
void captive::walk_up() {
  if (in_lift) return order_line(orders);   // aboard already
  if (cell_flags_at(cell_x, cell_y) & cell_house) {
    ++house_depth;
    set_state(*this, shade_in);
    return order_line(orders);
  }
  for (int i = lift_list.count - 1; i >= 0; --i) {
    game_object* l = lift_list.at(i);
    if (!on(l, cell_x, cell_y) || !at_rest(*l)) continue;
    // A full lift leaves the word for a later tick.
    if (!lift_add_rider(static_cast<lift&>(*l), *this)) return;
    set_state(*this, shade_in);
    order_line(orders);
    lift_index = static_cast<uint8_t>(i);
    ++in_lift;
    return;
  }
  for (int i = exit_list.count - 1; i >= 0; --i) {
    game_object* door = exit_list.at(i);
    if (!on(door, cell_x, cell_y)) continue;
    // The exit step finishes it once it has walked in.
    exit_index = static_cast<int8_t>(i);
    door->message(msg_open, 0);
    set_state(*this, shade_in);
    return;
  }
}

void captive::walk_down() {
  if (house_depth) {
    // A solid cell in front of the house keeps the captive inside until it clears.
    if (solid(cell_x, cell_y)) return;
    --house_depth;
    set_state(*this, shade_out);
    return order_line(orders);
  }
  if (leave_lift()) order_line(orders);
}

// Offers itself to the lifts, from the last; the first that lets it go
// ends the search.
bool captive::leave_lift() {
  for (int i = lift_list.count - 1; i >= 0; --i) {
    game_object* l = lift_list.at(i);
    if (!l || !lift_remove_rider(static_cast<lift&>(*l), *this)) continue;
    set_state(*this, shade_out);
    // The check keeps the count from going below zero, since walk_down() also comes here when
    // in_lift is 0.
    if (in_lift) --in_lift;
    return true;
  }
  return false;
}

// Keeps its way if that side is open. A figure that last went right and finds the right solid
// turns left; chance decides only when both sides are open and last_state names neither. Between
// two solid cells the word waits.
void captive::walk_on() {
  bool left = !solid(cell_x - 1, cell_y), right = !solid(cell_x + 1, cell_y);
  int side = 0;
  if ((last_state == step_right || last_state == fall_3) && right) side = 1;
  else if ((last_state == step_left || last_state == fall_2) && left) side = -1;
  else if (left && right) side = rnd(2) ? 1 : -1;
  else if (left) side = -1;
  else if (right) side = 1;
  if (!side) return;
  set_state(*this, side < 0 ? step_left : step_right);
  order_line(orders);
}

bool captive::ladder_up_free() const {
  return (cell_flags_at(cell_x, cell_y) & cell_ladder) && !solid(cell_x, cell_y - 1);
}

// The second part lets a figure standing on top of a ladder climb down onto it.
bool captive::ladder_down_free() const {
  return ((cell_flags_at(cell_x, cell_y) & cell_ladder) && !solid(cell_x, cell_y + 1)) ||
         (cell_flags_at(cell_x, cell_y + 1) & cell_ladder);
}

bool captive::can_go(int d) const {
  switch (d) {
    case 0: case 2: {
      // d - 1 turns 0 into -1 and 2 into +1. Unlike walk_side(), this counts a solid transport
      // cell as blocked.
      uint32_t s = cell_flags_at(cell_x + d - 1, cell_y);
      return house_depth ? (s & cell_house) != 0 : !(s & cell_solid);
    }
    case 1: return !house_depth && (cell_flags_at(cell_x, cell_y) & cell_house);
    case 3: return house_depth && !solid(cell_x, cell_y);
    case 5: return ladder_up_free();
    case 6: return ladder_down_free();
    // 7 and 8 ask whether there is a floor or ladder to stand on diagonally below, to the left or
    // to the right.
    case 7: case 8: return cell_flags_at(cell_x + (d == 7 ? -1 : 1), cell_y + 1) & (cell_ladder | cell_floor);
    default: return false;
  }
}

// ---- "Baloon"

void captive::baloon() {
  if (last_state == pushed_up) steer_balloons();
  else grab_balloons();
}

void captive::grab_balloons() {
  for (int i = balloons_list.count - 1; i >= 0; --i) {
    game_object* b = balloons_list.at(i);
    if (!on(b, cell_x, cell_y - 1)) continue;
    // Both answers are needed; balloons that refuse either are passed over, and without a willing
    // bunch the word is retried.
    if (!b->message(msg_raise, raise_take) || !b->message(msg_raise, raise_free_to_ride)) continue;
    // Taking over the balloons' speed starts both at the same pace, and the rider link lets each
    // reach the other.
    move_speed = b->move_speed;
    static_cast<balloons*>(b)->rider = this;
    balloons_held = b;
    // The pushed_up row of the animation table has idle as its key.
    last_state = idle;
    set_state(*this, pushed_up);
    return order_line(orders);
  }
}

void captive::steer_balloons() {
  int32_t d = order_has_arg(orders) ? order_int(orders) : 1;
  uint8_t wanted = pushed_up;
  // Both the captive's own row and the row above, where the balloons hang, must be clear. A
  // blocked side leaves the wish at pushed_up.
  if (d == 0 && !solid(cell_x - 1, cell_y) && !solid(cell_x - 1, cell_y - 1)) wanted = hop_left;
  if (d == 2 && !solid(cell_x + 1, cell_y) && !solid(cell_x + 1, cell_y - 1)) wanted = hop_right;
  game_object* b = balloons_held;
  // A refused wish falls back to rising, and refused rising to hovering. The word is passed in
  // each case, so a refusal is not retried.
  if (b && b->message(msg_raise, wanted)) set_state(*this, wanted);
  else if (b && b->message(msg_raise, raise_rise)) set_state(*this, pushed_up);
  else set_state(*this, balloons_hovering);
  // Marks the captive as still riding: the next balloon word steers instead of grabbing, and
  // starts_fall() leaves it in the air.
  last_state = pushed_up;
  order_line(orders);
}

}  // namespace world
