// The kind of game by (players, rivalry, network), as each build counts it:
// shared by the Windows and the DOS build's tests.
#pragma once

#include "flow/game_settings.h"

namespace flow_cases {

struct game_mode_case {
  int players, rivalry, network;
  int windows, dos;
};

inline constexpr game_mode_case game_mode_cases[] = {
    {1, 0, 0, 0, 0},
    {1, 1, 0, 0, 0},   // a one-player game after a rivalry game
    {2, 0, 0, 1, 1},
    {2, 1, 0, 2, 2},
    {2, 0, 1, 3, 1},   // the DOS build has no network games
    {2, 1, 1, 4, 2},
    {1, 1, 1, 2, 0},
    {2, 7, 0, 2, 2},   // any rivalry byte but 0 is rivalry
};

inline flow::game_settings settings_of(const game_mode_case& c) {
  flow::game_settings s;
  s.players = uint8_t(c.players);
  s.rivalry = uint8_t(c.rivalry);
  s.network = uint8_t(c.network);
  return s;
}

}  // namespace flow_cases
