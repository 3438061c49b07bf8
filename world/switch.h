// A switch: a pressure plate. When something heavy comes to stand on it, and
// again when it is left, it runs the next line of its order block, retrying
// each tick until the line succeeds; only then does it go down or up.
#pragma once

#include "world/game_object.h"
#include "world/orders.h"

#include <cstdint>

namespace world {

// Object code of switches in the object layer and the order list.
constexpr int switch_code = 37;

// The states of a switch on the move: going down or coming up.
constexpr uint8_t switch_pressing = 3;
constexpr uint8_t switch_releasing = 1;

class switcher : public game_object {
 public:
  switcher(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  order_cursor orders;
  uint8_t pressed = 0;   // 0 up, 1 down

 private:
  bool weighed_down() const;
};

}  // namespace world
