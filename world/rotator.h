// A pivot with two deadly arms standing out on opposite sides of it, left
// and right or up and down. A rotate request turns both arms a quarter turn
// about the pivot: pushables in the swept cells are pushed aside or sunk,
// and every cell an arm sweeps is held (254) until the turn is over, its
// code kept to be put back.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

// The states of a turn: against (13) or with (14) the arms' orientation order.
constexpr uint8_t rotator_turn_back = 13;
constexpr uint8_t rotator_turn_on = 14;

// Arm orientations: which side of the pivot an arm stands on.
enum arm_side : uint8_t { arm_left = 0, arm_up = 1, arm_right = 2, arm_down = 3 };

class rotator_arm : public game_object {
 public:
  rotator_arm(int cell_x, int cell_y, uint8_t arm_orientation);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  // Starts a quarter turn with turn code 0-7 (0-3 one way, 4-7 the other).
  void turn(uint8_t code);
  // Where the turn started from and the corner it sweeps.
  int from_x() const;
  int from_y() const;
  int corner_x() const;
  int corner_y() const;

  uint8_t saved_cell = 0;     // layer-A code under the arm
  uint8_t saved_corner = 0;   // of the corner cell it sweeps
  uint8_t saved_target = 0;   // of the cell it turns to
  uint8_t turn_code = 0;
  uint8_t arm_orientation = 0;
};

class rotator : public game_object {
 public:
  // orientation 0: arms left and right; 1: up and down.
  rotator(int cell_x, int cell_y, uint8_t orientation);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  // Bit 0: arms up and down; bit 1: arm[1] is the left or upper one.
  uint8_t orientation = 0;
  rotator_arm* arms[2] = {nullptr, nullptr};

 private:
  intptr_t rotate(intptr_t sense_request);
  void show_turn();
  void release_from_cells();
  void finish_turn();
};

}  // namespace world
