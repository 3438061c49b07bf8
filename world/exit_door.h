// The door by which captives leave the level (object code 33). Captives open
// and close it with msg_open and msg_close; its "CellOut" number is its
// exit_list index. It marks its cell with occupation code 243.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

constexpr uint8_t exit_door_cell_code = 243;

enum : uint8_t { exit_door_opening = 47, exit_door_closing = 48 };

class exit_door : public game_object {
 public:
  exit_door(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;
};

}  // namespace world
