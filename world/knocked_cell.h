// A floor cell smashed out of the map by a falling sphere: it takes the
// cell's sprite, flies up and off to one side and falls off the screen.
#pragma once

#include "world/game_object.h"

namespace world {

enum knocked_cell_state : uint8_t { knocked_rising = 1, knocked_falling = 3 };

class knocked_cell : public game_object {
 public:
  // `right` non-zero flies to the right, else to the left.
  knocked_cell(int cell_x, int cell_y, int right);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;
};

}  // namespace world
