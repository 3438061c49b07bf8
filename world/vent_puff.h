// The small cloud shown on a vent's cell while the vent turns: three cycles
// of a six-frame puff, then it is gone. A second puff on a cell that already
// shows one removes itself at its first update without being drawn.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

class vent_puff : public game_object {
 public:
  vent_puff(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;
};

// The puff's pictures: group 5 from this mask, and its state while it plays.
constexpr int puff_group = 5;
constexpr int puff_first_mask = 230;
constexpr uint8_t puff_playing = 17;

}  // namespace world
