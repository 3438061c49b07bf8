// A portcullis (object codes 18 closed and 20 open) that the "HeavyDoor"
// commands of levers and switches open and shut: msg_open toggles it. While
// closed it marks its cell with occupation code 244; it cannot shut on
// anything standing in the doorway.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

constexpr uint8_t heavy_door_cell_code = 244;
// The zone (index from 0) in which heavy doors keep their first draw order.
constexpr int heavy_door_fixed_z_zone = 2;

enum : uint8_t { heavy_door_opening = 47, heavy_door_closing = 48 };

class heavy_door : public game_object {
 public:
  // `zone_index` is the running zone's index from 0.
  heavy_door(int cell_x, int cell_y, uint8_t open, int zone_index);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t open;      // 1 open, 0 closed (also while opening)
  uint8_t fixed_z;   // 1: the draw order never changes

 private:
  intptr_t toggle();
  bool someone_in_doorway() const;
  void set_z(int z);
};

}  // namespace world
