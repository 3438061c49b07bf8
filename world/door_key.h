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

// The light-remap row of the glint at clock reading `t`: 0 to 8.
int key_glint_row(uint32_t t);

// The clock the glint follows: the unscaled game clock in the Windows build,
// the timer interrupt's tick count in the DOS build.
uint32_t key_glint_clock();

// DOS build: the DOS main binds the timer's 16-bit tick count here; unbound,
// the clock reads 0.
void bind_key_glint_ticks(uint16_t (*ticks)());

}  // namespace world
