// A coloured key that glints where it lies until a player character takes it.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

class door_key : public game_object {
 public:
  door_key(int cell_x, int cell_y, int colour);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t colour;   // 0 to 7, matching a padlock's
};

// The light-remap row of the glint at clock reading `t` (policy::key_glint_clock): 0 to 8.
int key_glint_row(uint32_t t);

}  // namespace world
