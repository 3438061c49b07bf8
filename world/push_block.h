// A block the player characters push one cell at a time. It falls when it
// loses its floor, crushes what it moves or falls onto, rides transports and
// keeps the map informed of the cell it holds: 253 while it rests there, 254
// on the cell it is entering, the covered codes kept to be put back.
#pragma once

#include "world/game_object.h"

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

class push_block : public game_object {
 public:
  push_block(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  int8_t push_direction = 1;   // +1 right, -1 left: the last push
  uint8_t under = 0;           // code of the cell it holds, put back when it leaves
  uint8_t left_behind = 0;     // code of the cell it is leaving, put back when the move ends

 private:
  intptr_t nudge(int dir);
  intptr_t push(intptr_t speed);
  void enter_cell();
  void crush_contacts();
  // Each answers true when the tick ends there.
  bool run_motion();
  bool fall_step();
  void finish_teleport();
  void settle(bool motion_ended);
  void mark_rest();
};

}  // namespace world
