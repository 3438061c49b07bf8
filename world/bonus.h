// A pick-up a player character collects. Most kinds glint from time to time
// through the light remaps; one kind bounces, one stays still.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

// The bonus value of a level object code, or -1 when the code is no bonus.
int bonus_value(int code);

class bonus : public game_object {
 public:
  bonus(int cell_x, int cell_y, int value);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t value;
  uint8_t glint_drawer = 0;   // 1 while the light remap is installed on the sprite
  uint16_t base_frame;        // the mask shown at rest
};

}  // namespace world
