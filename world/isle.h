// An isle: a floating platform two cells wide. A "MoveIsle" command of a
// lever or switch sends it msg_push; it then slides sideways (left when it
// can) cell after cell until the next cell is solid, pushing whatever stands
// on it along. The cells it covers and the one it is entering hold the isle
// code in layer A of the map; the codes it covered are put back behind it.
#pragma once

#include "world/game_object.h"
#include "world/orders.h"

#include <cstdint>

namespace world {

// Object code of isles in the object layer and the order list.
constexpr int isle_code = 19;
// Layer-A code of the cells an isle holds.
constexpr uint8_t isle_cell_code = 254;

class isle : public game_object {
 public:
  isle(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  order_cursor orders;
  // Layer-A codes covered: [0] under the left cell, [1] under the right
  // cell, [2] under the cell reserved ahead or just left behind.
  uint8_t under[3] = {0, 0, 0};
  int16_t sprites[2];   // level_scene slots of the left and the right half

 private:
  intptr_t push();
  void reserve_left();
  void reserve_right();
  void set_off(uint8_t step);
  void next_step();
  void place_right_half(int16_t z);
};

}  // namespace world
