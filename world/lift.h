// A lift: a platform carrying up to two riders (player characters and
// captives) up and down one column between the stop rows marked in the map
// (cell flag cell_lift_upper above, cell_lift_lower below). It runs its own
// block of the order list, answers msg_lift from levers, switches and
// captives, and moves its riders by sending them msg_lift with its signed
// speed each time it sets off into a row.
#pragma once

#include "world/game_object.h"
#include "world/orders.h"

#include <cstdint>

namespace world {

// The lift's state while it pauses or waits for a rider.
constexpr uint8_t lift_waiting = 20;

enum lift_wait_mode : uint8_t { lift_pause = 0, lift_wait_rider = 3 };

// Object code of lifts in the object layer and the order list.
constexpr int lift_code = 5;
// Ticks a rider stays aboard before a waiting lift leaves, and a lift
// pauses after a rider stepped off.
constexpr int lift_rider_ticks = 60;

class lift : public game_object {
 public:
  lift(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  order_cursor orders;
  game_object* riders[2] = {nullptr, nullptr};   // in boarding order
  uint8_t rider_count = 0;
  int16_t start_x, start_y;
  uint8_t upper_stop = 0;
  uint8_t lower_stop = 0;
  uint8_t wait_mode = lift_pause;   // meaningful in lift_waiting only

  // Enters lift_waiting: a pause of `ticks`, or a wait for a rider.
  void wait(uint8_t mode, int32_t ticks);

 private:
  void set_up_stops();
  void wait_tick();
  void move_tick();
  void arrive(uint8_t moved);
  void run_command();
  intptr_t call();
  intptr_t query(intptr_t arg);
  void tell_riders();
  int32_t answer_position() { return static_cast<int32_t>(message(msg_query, 2)); }
};

// Called by the riders themselves as they step on and off (not messages).
// Boarding is refused with two riders aboard; stepping off is refused on a
// solid cell and for an object that is not aboard, and makes an idle lift
// pause before its next command.
bool lift_add_rider(lift& l, game_object& o);
bool lift_remove_rider(lift& l, game_object& o);
// Takes a figure off the riders wherever the lift stands, for one that leaves
// it other than by stepping off (hit, removed, deleted); nothing when it is
// no rider.
void lift_forget_rider(lift& l, const game_object& o);

}  // namespace world
