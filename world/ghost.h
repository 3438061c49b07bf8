// A translucent deadly creature floating back and forth along its row. It
// blows a storm at a player character standing diagonally below it, pauses,
// and floats on; flowing liquid that touches it makes it sink away.
#pragma once

#include "world/creature.h"

namespace world {

class ghost : public creature {
 public:
  ghost(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;
};

}  // namespace world
