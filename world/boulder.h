// A round stone that figures push along the floor. Once set going it rolls
// on by its own momentum, rolls over edges along a curve, falls and crushes,
// pushes a row of boulders ahead of it, rides transports and crumbles
// together with a boulder it falls onto. Its cell reads 248 at rest (247
// over a ladder), 246 (245) in the cell it rolls into, 245 in the cell it
// falls into, 254 once it has crumbled there.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

constexpr int boulder_code = 22;

class boulder : public game_object {
 public:
  boulder(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t saved_cell = 0;     // layer-A code of the cell it occupies
  int8_t roll_direction = 1;  // -1 or +1: the last roll or push

 private:
  void crush_contacts();
  void run_motion();
  void roll_over_edge();
  void fall_step();
  void sink_step();
  void show_sequence(const uint8_t* masks, int32_t gain, int32_t length, const int8_t* offsets);
  void finish_teleport();
  void settle();
  bool takes_transport();
  void settle_on_floor();
  void keep_rolling();
  void start_fall();
  intptr_t nudge(int dir);
  intptr_t push(intptr_t speed);
  intptr_t hit(intptr_t arg);
  bool can_roll(int dir) const;
  void mark_rest();
  void enter_cell(int x, int y, uint8_t plain, uint8_t ladder);
  void sink_in();

  bool rolled_ = false;   // arrivals of this tick, read by settle
  bool fell_ = false;
  game_object* set_going_ = nullptr;   // the boulder its last roll request set rolling
};

}  // namespace world
