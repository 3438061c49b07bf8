// How far the players have come in each kind of game: the furthest zone
// reached and the furthest level won there. The Windows game keeps five
// kinds (the registry's "protected data", 10 bytes), the DOS game the first
// three (6 bytes of "setup.cfg").
#pragma once

#include <cstdint>

namespace common {

struct mode_progress {
  uint8_t zones_opened = 0;   // furthest zone index + 1; 0: never played
  uint8_t levels_done = 0;    // furthest won level index + 1 in that zone
};

constexpr int progress_modes = 5;       // by game mode 0-4
constexpr int local_progress_modes = 3; // the DOS game's, modes 0-2
constexpr int progress_zones = 5;
constexpr int progress_levels = 10;

struct level_progress {
  mode_progress modes[progress_modes];
};

// Records a won level (indices from 0) when it lies beyond the furthest one
// recorded: further in the furthest zone, or in a later zone. Indices outside
// the zones and levels change nothing, so the pair stays within 0..5 and
// 0..10.
void raise_progress(mode_progress& p, int zone_index, int level_index);

}  // namespace common
