// A short text that rises from a cell for 240 ticks and vanishes: the time
// bonus a player collects at the end of a level, or the 250 points a player
// earns when a captive it freed leaves.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

// What a popup needs beyond the level's sprites: the level scene's free masks
// (`i_session::getm`, `freem`), the text renderer and the game's players.
// The zone session binds it for a level; tests bind their own.
struct popup_scene {
  void* self = nullptr;
  int (*getm)(void* self) = nullptr;
  void (*freem)(void* self, int mask) = nullptr;
  // `text_sprite` into mask slot `mask` in the level caption font ("f7s.spr"),
  // space width 1, scale 1.0.
  void (*render_text)(void* self, int mask, const char* text) = nullptr;
  int players = 1;                   // game_settings: 1 or 2
  const char (*names)[9] = nullptr;  // game_settings: 9 bytes a player, player 0 first
};

// Binds the popup scene (null: none; a popup then ends the program) and
// answers the one bound before.
const popup_scene* bind_popup_scene(const popup_scene* scene);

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
