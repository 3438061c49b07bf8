// What a push block and a captive pod share: stepping one cell when nudged,
// being pushed, falling and crushing, riding transports and keeping the map
// informed of the cell held (253 at rest, 254 while entering), the covered
// codes kept to be put back. The few ways the two differ are settings.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

// Enters a push block, boulder or pod in pushable_list; a level holding more
// than the list keeps is in error.
void enlist_pushable(game_object& o);

class pushable : public game_object {
 public:
  int8_t push_direction = 1;  // +1 right, -1 left: the last push or step
  uint8_t under = 0;          // code of the cell it holds, put back when it leaves
  uint8_t left_behind = 0;    // code of the cell it is leaving, put back when the move ends

  // How the kinds differ.
  struct settings {
    int group;
    int mask;
    int32_t game_object::*fall_speed;  // where the fall's 16.16 speed is kept
    uint32_t erased_under;             // a cell fallen into whose flags have this keeps no code
    bool reread_after_give_way;        // a crushed boulder that gives way changes its cell
    bool push_answers_base;            // answer the base push and move nothing unless it started
    bool push_end_ends_tick;           // a finished push rests without settling
    bool partner_reset_always;         // forget the partner even when nothing moved
  };

 protected:
  // Enters it in pushable_list.
  explicit pushable(const settings& s);
  // Places it on its cell and marks the cell held.
  void place(int cell_x, int cell_y);
  // The messages both answer alike.
  intptr_t pushable_message(uint8_t type, intptr_t arg);
  // A hit that is not removal sinks it (the base rule), minding the cell it held.
  intptr_t hit(intptr_t arg);
  void pushable_update(bool may_crush);
  void show(int frame) const;

 private:
  const settings& cfg;
  int16_t sunk_from = -1;   // the row it held when it began to sink

  intptr_t nudge(int dir);
  intptr_t push(intptr_t speed);
  void enter_cell();
  void mark_rest();
  void crush_contacts();
  // Each answers true when the tick ends there.
  bool run_motion();
  bool fall_step();
  void finish_teleport();
  void settle(bool motion_ended);
  void end_sink();
};

}  // namespace world
