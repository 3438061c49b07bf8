// The colour rows of the fifth zone's pipes (`pipe_remaps`): eight rows
// that keep indices 0-251 and give 252-255, the liquid's colours in the pipe
// pictures, the colours of one flow.
#pragma once

#include <cstdint>
#include <memory>

#include "world/policy.h"

namespace world {

constexpr int pipe_colour_count = 8;

struct pipe_remaps_t {
  std::unique_ptr<uint8_t[]> rows;   // 8 x 256, none outside the fifth zone
};
extern pipe_remaps_t pipe_remaps;

// Row r maps 252-255 to the zone palette's colours nearest to entries 4r to
// 4r + 3 of the palette of "pipecols.pcx". Without that picture every row
// is identity, so the pipes keep their own colours.
void load_pipecols(pipe_remaps_t& holder, const uint8_t* zone_palette);
void free_pipecols(pipe_remaps_t& holder);
// The row a sprite's user value selects; identity beyond the rows or
// without them.
const uint8_t* pipe_remap_row(const pipe_remaps_t& holder, int32_t user);

}  // namespace world
