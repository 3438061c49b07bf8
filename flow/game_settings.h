// The choices of one game that the launcher or the title menu make and the
// zone session, the player objects and the screens read and write: zone and
// level, the players with their lives, devices, names and scores, and the
// kind of game.
#pragma once

#include <cstdint>

namespace flow {

struct game_settings {
  uint8_t zone = 0;            // index 0-4
  uint8_t level = 0;           // index 0-9 within the zone
  uint8_t players = 2;         // 1 or 2
  uint8_t rivalry = 0;         // 0 team, 1 rivalry (two players only)
  uint8_t lives[2] = {4, 4};   // 4 at every new game, at most 9
  uint8_t control[2] = {0, 1}; // 0 or 1 keyboard set, 2 or 3 joystick
  char names[2][9] = {"Tarvenzo", "Gombalo"};
  uint8_t counter[2] = {0, 1}; // the status panel's counter icon
  uint32_t score[2] = {0, 0};
  uint8_t network = 0;         // 1 in a network game (Windows build only)
  uint8_t memory_checked = 0;  // 1 once the start-up memory test has passed
};

// The kind of game, which selects the progress pair and the hall-of-fame
// table: 0 one player, 1 team, 2 rivalry, 3 network team, 4 network rivalry.
// Rivalry counts only with two players, so a one-player game after a
// rivalry game is mode 0; the network byte counts only in the Windows build.
int game_mode(const game_settings& s);
// The kind of game without the network, 0-2: the hall-of-fame table and the
// caption of the panels.
int local_game_mode(const game_settings& s);

// The settings at program start in this build.
game_settings start_settings();

}  // namespace flow
