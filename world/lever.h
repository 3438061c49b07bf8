// A lever: a remote control pulled by the player characters and captives
// (msg_open). Each pull runs the next line of its order block; when the line
// succeeds the lever flips and shows the other way. Entered in lever_list.
#pragma once

#include "world/game_object.h"
#include "world/orders.h"

#include <cstdint>

namespace world {

// Object code of levers in the object layer and the order list.
constexpr int lever_code = 36;
// The map code under a lever.
constexpr uint8_t lever_cell_code = 243;

class lever : public game_object {
 public:
  lever(int cell_x, int cell_y);
  intptr_t message(uint8_t type, intptr_t arg) override;

  order_cursor orders;
  uint8_t pulled = 0;   // flips on every successful pull

 private:
  intptr_t pull();
};

}  // namespace world
