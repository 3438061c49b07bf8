// The blast a ghost throws at a figure standing diagonally below it: a short
// deadly animation on that figure's cell, blowing to one side. When it is
// over it falls away into the cell below when that cell casts a shadow,
// drawn behind that cell's contents and harmless, or simply vanishes.
#pragma once

#include "world/game_object.h"

namespace world {

class ghost_storm : public game_object {
 public:
  // direction -1 blows to the left, +1 to the right.
  ghost_storm(int cell_x, int cell_y, int direction);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;
};

}  // namespace world
