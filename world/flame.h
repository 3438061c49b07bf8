// A deadly fire that flickers in place, can be pushed, and dies down when hit.
#pragma once

#include "world/game_object.h"

namespace world {

class flame : public game_object {
 public:
  flame(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint16_t base_frame;
  int32_t phase = 0;            // 16.16 frames
  int32_t flicker_speed;        // 16.16 frames a tick
};

}  // namespace world
