// A rooted plant that sways in place and snaps at any figure that steps next
// to it. It cannot move; a crush (once), a death flight or a deadly contact
// answering 3 ends it.
#pragma once

#include "world/creature.h"

namespace world {

class snapper : public creature {
 public:
  snapper(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t crushable = 1;   // cleared by the first crush
};

}  // namespace world
