// A harmless background animation that now and then plays on a random free
// cell standing on solid ground, then vanishes and waits again. It takes no
// place on the map until it shows.
#pragma once

#include "world/game_object.h"

namespace world {

class ground_ambient : public game_object {
 public:
  // The cell is not used: the ambient picks its own.
  ground_ambient(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  const int8_t* frame_list = nullptr;   // frames after its first sprite, ended by -1
};

}  // namespace world
