// Small digits drawn from a 3 x 5 pattern, for the panel's timer icons and
// the player-number badges.
#pragma once

#include "tools/sample-data/canvas.h"

#include <cstdint>

namespace sample {

// Digit d (0..9) at (x, y), each pattern cell a scale x scale block.
void draw_digit(canvas& c, int d, int x, int y, int scale, uint8_t colour);

}  // namespace sample
