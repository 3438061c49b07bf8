// A turnable valve of the pipe network. It points into one of its four
// neighbouring cells; levers and switches turn it by its vent_list index.
// Turning it away from a full pipe starts a draining flow behind the liquid
// there and a new flow into the pipe it turns to.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

class vent : public game_object {
 public:
  vent(int cell_x, int cell_y, int direction);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t pointing = 0;   // 0 left (at rest), 1 up, 2 right, 3 down

 private:
  intptr_t turn(int to);
  void turned(int from, bool refill);
};

constexpr int vent_cell_code = 251;
constexpr intptr_t nudge_vent_rest = 4;
constexpr intptr_t query_vent_pointing = 220;

}  // namespace world
