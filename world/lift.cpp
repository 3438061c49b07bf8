#include "world/lift.h"

#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/samples.h"

#include <algorithm>
#include <iterator>

namespace world {
namespace {

constexpr char lift_vocabulary[] = "MoveLift\0LiftMan\0LiftEmpty\0Pause\0*";
enum lift_command { move_lift = 0, lift_man, lift_empty, pause_command };

constexpr int lift_volume = 32;
constexpr int32_t lift_speed = 0x20000;   // one 24-pixel row in 12 ticks
constexpr int lift_mask = 10;
constexpr int lift_group = 3;

// The first row from `row` on, stepping by `step`, whose layer-A cell has
// `flag`; the lift's own row when the map's edge comes first, so that a
// column without a marker leaves the lift where it stands on that side.
uint8_t find_stop(int column, int row, int step, uint32_t flag) {
  for (int r = row; r >= 0 && r < current_map.height; r += step)
    if (cell_flags_at(column, r) & flag) return static_cast<uint8_t>(r);
  return static_cast<uint8_t>(row);
}

bool sounding() {
  return sample_playing(sample_lift1) || sample_playing(sample_lift0) || sample_playing(sample_lift2);
}

}  // namespace

lift::lift(int x, int y) : start_x(static_cast<int16_t>(x)), start_y(static_cast<int16_t>(y)) {
  order_find(orders, lift_code, lift_vocabulary);
  // A level holding more lifts than the list keeps has the extra ones run
  // unlisted: they work but no order list can name them.
  lift_list.add(this);
  depth = 16;
  sprite_group = lift_group;
  place_at_cell(*this, x, y, lift_mask, lift_group);
  speed = lift_speed;
  kind = kind_lift;
  state = idle;
  moving = 1;
}

void lift::update() {
  const bool was_moving = moving != 0;
  if (moving) {
    if (state == lift_waiting) wait_tick();
    else if (state == idle) set_up_stops();
    else move_tick();
  }
  if (moving) return;
  if (was_moving) return arrive(state);
  run_command();
}

void lift::set_up_stops() {
  upper_stop = find_stop(cell_x, cell_y, -1, cell_lift_upper);
  lower_stop = find_stop(cell_x, cell_y, 1, cell_lift_lower);
  moving = 0;
}

void lift::wait_tick() {
  if (wait_mode == lift_pause) {
    if (--timer == 0) moving = 0;
    return;
  }
  if (wait_mode != lift_wait_rider) return;
  if (!rider_count) {
    timer = 0;
    return;
  }
  // The count holds at its mark so that a refused call is retried each tick.
  if (timer < lift_rider_ticks) ++timer;
  if (timer == lift_rider_ticks) call();
}

void lift::move_tick() {
  object_update(*this);
  if (!sounding()) play_sample_vol(sample_lift1, lift_volume);
}

// A movement or a wait has just ended: a lift between its stops goes on into
// the next row, sounding the stop as it enters the row beside the marker.
void lift::arrive(uint8_t moved) {
  const bool up = moved == step_up;
  if (up ? cell_y <= upper_stop : moved != step_down || cell_y >= lower_stop) return;
  set_state(*this, moved);
  const int beside = up ? cell_y - 1 : cell_y + 1;
  if (cell_flags_at(cell_x, beside) & (up ? cell_lift_upper : cell_lift_lower)) {
    stop_sample(sample_lift1);
    play_sample_vol(sample_lift2, lift_volume);
  }
  tell_riders();
}

void lift::run_command() {
  const int command = order_next(orders);
  if (command < 0) return;
  const int32_t end = command == pause_command || order_has_arg(orders) ? order_int(orders) : 2;
  order_line(orders);
  switch (command) {
    case move_lift:
      if (answer_position() != end) call();
      break;
    case lift_man:
      if (answer_position() != end) wait(lift_wait_rider, 0);
      break;
    case lift_empty:
      if (!rider_count && answer_position() != end) call();
      break;
    case pause_command:
      wait(lift_pause, end);
      break;
    default:
      break;
  }
}

void lift::wait(uint8_t mode, int32_t ticks) {
  set_state(*this, lift_waiting);
  wait_mode = mode;
  timer = ticks;
}

void lift::tell_riders() {
  const intptr_t signed_speed = state == step_down ? speed : -speed;
  for (int i = 0; i < rider_count; ++i) riders[i]->message(msg_lift, signed_speed);
}

// A call sets the lift off from the stop it stands at; a lift on the move,
// a rider that is not ready, or a lift between its stops refuses it.
intptr_t lift::call() {
  if (moving && state != lift_waiting) return 0;
  for (int i = rider_count - 1; i >= 0; --i)
    if (riders[i]->message(msg_query, 300) == 0) return 0;
  if (cell_y == lower_stop) {
    // With both stops on one row the lift arrives where it stands.
    if (upper_stop < cell_y) set_state(*this, step_up);
    else moving = 0;
  } else if (cell_y == upper_stop) {
    set_state(*this, step_down);
  } else {
    return 0;
  }
  play_sample_vol(sample_lift0, lift_volume);
  if (moving) tell_riders();
  return 1;
}

intptr_t lift::query(intptr_t arg) {
  switch (arg) {
    case 1: return rider_count ? 1 : 0;
    case 2:
      if (moving && !(state == lift_waiting && wait_mode == lift_pause)) return -1;
      return cell_y == lower_stop ? 1 : 0;
    case query_blocks_cell: return 1;
    default: return 0;
  }
}

intptr_t lift::message(uint8_t type, intptr_t arg) {
  switch (type) {
    case msg_lift: return call();
    case msg_query: return query(arg);
    default: return 0;
  }
}

bool lift_add_rider(lift& l, game_object& o) {
  if (l.rider_count >= 2) return false;
  l.riders[l.rider_count++] = &o;
  return true;
}

bool lift_remove_rider(lift& l, game_object& o) {
  if (cell_flags_at(l.cell_x, l.cell_y) & cell_solid) return false;
  if (std::find(l.riders, l.riders + l.rider_count, &o) == l.riders + l.rider_count) return false;
  lift_forget_rider(l, o);
  if (!l.moving) l.wait(lift_pause, lift_rider_ticks);
  return true;
}

void lift_forget_rider(lift& l, const game_object& o) {
  game_object** end = std::remove(l.riders, l.riders + l.rider_count, &o);
  std::fill(end, std::end(l.riders), nullptr);
  l.rider_count = static_cast<uint8_t>(end - l.riders);
}

}  // namespace world
