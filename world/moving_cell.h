// A solid map cell that sinks out of the way and, for most uses, comes back:
// it takes over the cell's own sprite, clears the cell in layer A while it is
// down and writes the saved code back once it has risen. Creatures caught by
// the returning cell sink away; when a player made the cell, deadly ones earn
// that player points.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

constexpr uint8_t no_owner = 255;

class move_cell : public game_object {
 public:
  // `returns` 0 removes the cell for good; otherwise it stays down `delay`
  // ticks before it tries to come back.
  move_cell(int cell_x, int cell_y, uint8_t owner, int returns, int32_t delay);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t saved_code = 0;    // the cell's layer-A code, written back when it has risen
  uint8_t owner = no_owner;  // the player character that made it
  int32_t return_delay = 0;  // ticks down before it tries to come back

 private:
  void sinking();
  void down();
  void blocked();
  void rising();
  // Answers true when the rise was broken off.
  bool sweep_cell();
  void sink_again();
  void draw();
};

}  // namespace world
