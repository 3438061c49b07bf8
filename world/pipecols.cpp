/*
 * Builds a block of 256-byte lookup rows, each begun as a copy of the identity row, and hands one
 * out by a sprite's user value.
 */
#include "world/pipecols.h"

#include "world/zone_remaps.h"

#include <cstring>

namespace world {

pipe_remaps_t pipe_remaps;

void load_pipecols(pipe_remaps_t& holder, const uint8_t* zone_palette) {
  holder.rows = std::make_unique<uint8_t[]>(pipe_colour_count * 256);
  uint8_t picture[768];
  const bool have = policy::picture_palette("pipecols.pcx", picture);
  for (int r = 0; r < pipe_colour_count; ++r) {
    uint8_t* row = holder.rows.get() + r * 256;
    std::memcpy(row, identity_row(), 256);
    if (!have) continue;
    for (int k = 0; k < 4; ++k) {
      // A palette entry takes three bytes: r = 2, k = 1 reads entry 9 at bytes 27 to 29 and fills
      // index 253.
      const uint8_t* c = picture + 3 * (4 * r + k);
      row[252 + k] = static_cast<uint8_t>(policy::nearest_color(zone_palette, c[0], c[1], c[2]));
    }
  }
}

void free_pipecols(pipe_remaps_t& holder) { holder.rows.reset(); }

const uint8_t* pipe_remap_row(const pipe_remaps_t& holder, int32_t user) {
  if (!holder.rows || user < 0 || user >= pipe_colour_count) return identity_row();
  return holder.rows.get() + user * 256;
}

}  // namespace world
