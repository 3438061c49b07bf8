// A ladder that grows upwards from a cell, one row at a time: each row
// animates for 18 ticks, then becomes a climbable ladder cell of the map
// (code 249) whose sprite the map keeps. When growth ends the object removes
// itself; the cells and their sprites stay.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

constexpr uint8_t ladder_cell_code = 249;
// Object codes 40-47 place a ladder of length code - 40.
constexpr int ladder_first_code = 40;
constexpr int ladder_last_code = 47;
// The length that grows until row 0 or a ledge beside the top row.
constexpr uint8_t ladder_to_ledge = 7;
// The question a push block holding a row's cell is asked.
constexpr intptr_t query_ladder_under = 10500;

class ladder : public game_object {
 public:
  // Starts the first row at once (it sends itself msg_nudge 0).
  ladder(int cell_x, int cell_y, uint8_t length);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t length;   // rows still to add above the current one
 private:
  void start_row();
  void complete_row();
};

}  // namespace world
