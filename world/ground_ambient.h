// A harmless background animation that now and then plays on a random free
// cell standing on solid ground, then vanishes and waits again. It takes no
// place on the map until it shows.
#pragma once

#include "world/game_object.h"

namespace world {

class ground_ambient : public game_object {
 public:
  // The cell is not used: the ambient picks its own.
  ground_ambient(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  const int8_t* frame_list = nullptr;   // frames after its first sprite, ended by -1
};

// The DOS game also asks its backdrop: the picture's pixel just above the
// cell, at (20x + 30, 24y - 1), must have the zone's darkest non-black
// colour. Its session installs that test when a level starts; while null
// (the Windows game) the cell and the ground below decide alone.
extern bool (*ground_backdrop_fits)(int pixel_x, int pixel_y);

}  // namespace world
