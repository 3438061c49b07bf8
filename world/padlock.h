// A coloured padlock on a cage. A matching key knocks it off: it flies up,
// slows, falls out of the level and is gone.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

class padlock : public game_object {
 public:
  padlock(int cell_x, int cell_y, int colour);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t colour;      // 0 to 7, matching a key's
  int8_t drift = 0;    // +1 or -1: the side it flies off to
  int32_t layer = 0;   // 16.16 depth while it flies
  uint8_t locked = 1;
};

}  // namespace world
