// A creature-like ambient effect: from time to time it grows out of a
// ceiling somewhere in the level, hangs there, and either shrinks back or
// drops off when its ceiling goes or something deadly touches it.
#pragma once

#include "world/game_object.h"

namespace world {

class ceiling_ambient : public game_object {
 public:
  ceiling_ambient(int cell_x, int cell_y);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;
};

// Its own msg_hit arguments.
enum : intptr_t {
  hit_appear = 10081,
  hit_drop = 10082,
};

}  // namespace world
