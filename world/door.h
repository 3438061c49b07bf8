// A swing door (object codes 6 and 7): it opens by itself for a figure
// coming from its hinge side, stays open while something touches it and
// swings shut with a damped bounce. While open it holds the cell below it
// (occupation code 255) and gives the covered code back when it closes.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

constexpr uint8_t door_cell_code = 255;

// States of the door's swing.
enum : uint8_t { door_closing = 1, door_opening = 3, door_open = 20 };

class door : public game_object {
 public:
  // Variant 0 (code 6) opens for figures coming from the left, 1 (code 7)
  // for those coming from the right.
  door(int cell_x, int cell_y, uint8_t variant);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t variant;
  uint8_t saved_cell = 0;          // layer-A code of the cell below while held open
  uint16_t base_frame;             // mask of frame 0
  uint16_t second_base_frame = 0;  // variant 1: the second sprite's frame 0
  int16_t second_sprite = -1;

 private:
  bool hinge_side(const game_object& o) const;
  void reopen_for_contact();
  void hold_cell_below();
  void release_cell_below();
  void show(int frame);
};

}  // namespace world
