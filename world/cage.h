// The cage a captive waits in. Opened, it waits, then lifts away on its rails
// and leaves an open-cage cell behind.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

// Layer-A code of a cell whose cage has lifted away.
constexpr uint8_t open_cage_code = 250;

class cage : public game_object {
 public:
  cage(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;
};

}  // namespace world
