// An animated ornament that blocks its cell for the whole level.
#pragma once

#include "world/game_object.h"

namespace world {

class decoration : public game_object {
 public:
  decoration(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint16_t base_frame;
  int32_t phase = 0;            // 16.16 frames
  int32_t flicker_speed;        // 16.16 frames a tick
};

// The map code a decoration writes over its cell.
constexpr uint8_t decoration_code = 243;

}  // namespace world
