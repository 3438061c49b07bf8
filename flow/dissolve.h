// The map's dissolve: the second zone text comes in where the first stood,
// pixel by pixel, in ten waves running down the region band by band. Each
// band is 8 rows; a 32 x 8 tile's 256 cells come in a random order, and a
// cell's step reveals every 32nd pixel of its row across the region.
#pragma once

#include "common/rnd.h"

#include <cstdint>

namespace flow {

constexpr int dissolve_cells = 256;
constexpr int dissolve_waves = 10;

struct dissolve_region {
  int x = 0, y = 0, w = 0, h = 0;
};

struct dissolve_state {
  dissolve_region region;
  uint8_t order[dissolve_cells] = {};   // cells as x + 32 y
  struct wave {
    bool active = false;
    int band = 0;
    int step = 0;
  } waves[dissolve_waves];
};

// The order of the cells: from the last entry to the first a random cell,
// or the next free one after it (x + 1, then the next row, wrapping).
void build_dissolve(dissolve_state& d, const dissolve_region& region, common::rnd_source_fn random);

// The waves set off: wave i in band i, starting i tenths of a tile late.
void start_dissolve(dissolve_state& d);
bool dissolving(const dissolve_state& d);

// Copies every `step`-th pixel of row y from x up to x_end from the
// background to the screen.
using reveal_fn = void (*)(void* context, int y, int x, int x_end, int step);

// Runs `steps` steps of every active wave, the last first.
void step_dissolve(dissolve_state& d, int steps, reveal_fn reveal, void* context);

}  // namespace flow
