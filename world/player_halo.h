// The halo that brings a player character into the level: seven of them
// spiral in from 200 pixels out and the first to arrive makes the player
// appear on its cell.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

class player_halo : public game_object {
 public:
  // `phase` in 65536ths of a turn.
  player_halo(int cell_x, int cell_y, uint8_t number, int32_t phase);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t number;
  int32_t phase;
  uint16_t mask;   // absolute mask of the first frame

 private:
  void show();
};

constexpr int halo_count = 7;
constexpr int32_t halo_step = 1310;     // timer units a tick: the flight lasts 50 ticks
constexpr int32_t halo_start = 65529;   // just under 1.0

}  // namespace world
