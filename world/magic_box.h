// A box a player conjures from a magic-box charge. It sparkles on its cell
// for six seconds, then opens: a box of a charge above 0 becomes a bonus
// worth a charge one lower, a box of charge 0 flies off. A charm aimed above
// it kicks it into the next column.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

class magic_box : public game_object {
 public:
  magic_box(int cell_x, int cell_y, int value);
  ~magic_box() override;
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t value;
  uint8_t saved_code;             // the layer-A code the box covers while it occupies its cell
  int16_t sparkle_sprites[2] = {-1, -1};
  int32_t sparkle_phases[2];      // 16.16 frames, 0 to 12.0
  int32_t sparkle_speeds[2];      // 16.16 frames a tick
  uint8_t sparkling = 1;

 private:
  void open_step(bool kicked);
  void hop_step();
  void fly_step();
  void sparkle_step();
  void stop_sparkling();
  void give_back_cell();
};

// The map code of a cell a closed box occupies.
constexpr uint8_t magic_box_code = 242;

}  // namespace world
