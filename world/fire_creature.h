// A deadly creature that crawls cell by cell around the floors, walls and
// ceilings of the level, turns around corners, pauses now and then and falls
// when it loses its hold. A flame it touches sets it alight; after four
// rounds of burning it burns up.
#pragma once

#include "world/creature.h"

namespace world {

class fire_creature : public creature {
 public:
  // variant 0 sets out to the left, 1 to the right.
  fire_creature(int cell_x, int cell_y, int variant);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  // The side it clings to.
  enum : uint8_t { wall_left = 0, ceiling = 1, wall_right = 2, floor = 3 };

  uint8_t surface = floor;
  uint8_t moves_left;           // moves before the next pause
  int16_t flame_sprite = -1;    // level_scene slot of the flame on it, -1 when not burning
  uint8_t burn_rounds = 0;
  int32_t flame_position = 0;   // 16.16 frames of the flame animation
  uint8_t edge_shift = 0;       // 1: the edge it turns around sits 10 px aside
  // The travel direction (0 left, 1 up, 2 right, 3 down) lives in frame_position.
};

}  // namespace world
