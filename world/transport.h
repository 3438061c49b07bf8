// A transport: a glowing teleporter pad. Objects that come to rest on its
// cell ask it where it leads (msg_query 0); the first command line of its
// order block names the partner transport by its transport_list index, and
// the asker then flies there in the teleport state. The pad marks its cell
// with the transport-cell code in layer A of the map.
#pragma once

#include "world/game_object.h"
#include "world/orders.h"

#include <cstdint>

namespace world {

// Object code of transports in the object layer and the order list.
constexpr int transport_code = 38;
// Layer-A code of a transport's cell.
constexpr uint8_t transport_cell_code = 251;

class transport : public game_object {
 public:
  transport(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  order_cursor orders;
  uint16_t base_frame;   // first mask of the glow

 private:
  intptr_t partner_answer();
};

}  // namespace world
