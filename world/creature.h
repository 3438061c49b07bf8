// The walking figures (player characters, captives, patrollers, ghosts,
// snappers, fire creatures): shading, lift riding and the deaths.
#pragma once

#include "world/game_object.h"

namespace world {

class creature : public game_object {
 public:
  creature();
  // A figure deleted while it rides leaves its lift and its balloons.
  ~creature() override;
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t shade = 0;          // pal_remaps row the sprite is drawn through, 0 none
  uint8_t shade_drawer = 0;   // 1 while a remap draw routine is installed
  uint8_t lift_index = 0;     // lift_list index of the lift the figure stands in
  uint8_t in_lift = 0;
  uint8_t house_depth = 0;    // house cells gone up into
  game_object* balloons_held = nullptr;
};

void creature_update(creature& c);
intptr_t creature_message(creature& c, uint8_t type, intptr_t arg);

// Takes the figure off what carries it, at once: off its lift's riders and
// off the balloons it hangs on (which rise on empty). For a figure that is
// hit, dies or is removed while it rides, so that nothing keeps pointing at
// it; its own state is left to the caller.
void creature_leave_rides(creature& c);

}  // namespace world
