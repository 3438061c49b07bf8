// A block hanging in the ceiling. A figure passing under or by it sets it
// shaking; it then falls, crushing what stands below, and breaks off when it
// meets a floor, its pieces dropping away out of the level. Its cell reads
// 254 while it hangs there.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

constexpr uint8_t loose_block_hang_code = 254;

class loose_block : public game_object {
 public:
  loose_block(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t saved_cell = 0;   // layer-A code of its cell, put back when it falls

 private:
  bool figure_below_or_beside() const;
  void wait_for_figure();
  void shake();
  void fall_step();
  void break_off();
  void drop_away();
  void crush_below();
  void show();
  void show_piece();
};

}  // namespace world
