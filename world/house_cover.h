// The front of a house: a block of cell sprites laid over the level that hides
// the interior. It fades away a while after someone goes inside and comes back
// once the inside has stayed empty. Its picture is a block of layer-A rows
// stored below the level area, one block per house.
#pragma once

#include "world/game_object.h"

#include <cstdint>
#include <vector>

namespace world {

class house_cover : public game_object {
 public:
  house_cover(int cell_x, int cell_y, int block_index, int watch_all);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  std::vector<int16_t> sprites;   // width x height level_scene slots, -1 where the block has no cell
  uint16_t left, top;             // the cell of the block's top-left corner
  uint8_t block_index;
  uint8_t width = 0, height = 0;
  uint8_t hidden = 0;
  // 0: only the active players count as inside; 1: every object that answers
  // query_counts_inside with non-zero does.
  uint8_t watch_all;

 private:
  void build();
  bool someone_inside() const;
  bool covers(int cx, int cy) const;
  void show_front(bool visible);
};

// Self-notifications that hide and show the front.
constexpr intptr_t house_hide = 2922;
constexpr intptr_t house_show = 2923;
constexpr uint8_t house_hiding = 47;
constexpr uint8_t house_showing = 48;

}  // namespace world
