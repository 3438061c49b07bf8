// A short text that rises from a cell for 240 ticks and vanishes: the time
// bonus a player collects at the end of a level, or the 250 points a player
// earns when a captive it freed leaves.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

// The players the popups name: the game's player count and 9-byte names
// (not always terminated), player 0 first.
struct popup_players {
  int players = 1;
  const char (*names)[9] = nullptr;
};

// Binds the players (null: one player, no names) and answers the ones bound
// before. The popup's mask comes from the bound text scene (text_scene.h).
const popup_players* bind_popup_players(const popup_players* players);

// `value` 0 or more: the time bonus. Negative: a player's 250 points, the
// player's index being value + 2.
class score_popup : public game_object {
 public:
  score_popup(int cell_x, int cell_y, int value);
  ~score_popup() override;
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

  int16_t mask_slot;
};

// The popup's lifetime in ticks and the z that puts it before everything.
constexpr int popup_ticks = 240;
constexpr int16_t popup_z = 32000;

}  // namespace world
