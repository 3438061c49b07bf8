// One cell of a temporary translucent plank. Each cell slides in, then
// builds the next cell in its direction until the length is used up or the
// way is blocked; it stands for its lifetime and slides out again. A small
// sparkle flickers at random spots around it meanwhile.
#pragma once

#include "world/game_object.h"

namespace world {

class bridge : public game_object {
 public:
  // direction -1 grows left, +1 right; `length_left` more cells may follow.
  bridge(int cell_x, int cell_y, int direction, int length_left, int32_t lifetime);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  int16_t sparkle_sprite = -1;
  uint8_t length_left;
  int32_t lifetime;        // ticks the finished cell stands
  uint8_t saved_cell = 0;  // layer-A code under it, written back when it goes
};

// The map code a bridge cell holds while it stands.
constexpr uint8_t bridge_code = 254;

}  // namespace world
