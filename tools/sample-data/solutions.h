// The way through each play design: the control bits each player holds,
// tick by tick, from the level's first tick until both have left by the
// exit. Bits: 1 left, 2 up, 4 right, 8 down, 16 fire.
#pragma once

#include "tools/sample-data/designs.h"

#include <cstdint>
#include <vector>

namespace sample {

// Bits held for a number of ticks.
struct control_run {
  uint8_t bits;
  uint16_t ticks;
};
using control_script = std::vector<control_run>;

struct solution {
  control_script player[2];   // player two's is empty in a one-player game
};

// A play design's solution for one player or for two playing together; a
// level varying a design is solved the same way.
solution design_solution(design_id d, int players);

// The bits a script holds at a tick (0 after its end).
uint8_t bits_at(const control_script& s, int tick);

}  // namespace sample
