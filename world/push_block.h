// A block the player characters push one cell at a time. It falls when it
// loses its floor, crushes what it moves or falls onto, rides transports and
// keeps the map informed of the cell it holds: 253 while it rests there, 254
// on the cell it is entering, the covered codes kept to be put back.
#pragma once

#include "world/pushable.h"

#include <cstdint>

namespace world {

// Layer-A codes the block writes into the map.
constexpr uint8_t push_block_rest_code = 253;
constexpr uint8_t push_block_moving_code = 254;

// Questions the block answers beyond the base ones.
constexpr intptr_t query_push_block_under = 10001;
constexpr intptr_t query_push_block_reread = 10501;
// The answer of a boulder that gives way under a falling block.
constexpr intptr_t answer_boulder_gives_way = 482;

class push_block : public pushable {
 public:
  push_block(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;
};

}  // namespace world
