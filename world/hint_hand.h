// A pointing hand that shows the player where to go or what to use. It bobs
// along its direction, blocks nothing and answers every question with 0.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

// The "HandOff" hit that removes a hand.
constexpr intptr_t hit_hand_off = 10921;

class hint_hand : public game_object {
 public:
  // `code`: direction in bits 0-1 (0 and 2 bob along x, 1 and 3 along y),
  // style in bits 2-3. `lifetime`: ticks it stays, 0 for ever.
  hint_hand(int cell_x, int cell_y, int code, int lifetime);
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  uint8_t hand_direction;
  int16_t base;       // the sprite's x for directions 0 and 2, its y for 1 and 3
  int16_t lifetime;   // ticks left, 0 for ever
};

}  // namespace world
