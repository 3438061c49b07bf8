// The zone's colour remap tables, which the level sprites' drawing routines
// shade, light and blend through, and the glass tables built from them.
#pragma once

#include <cstdint>

namespace world {

constexpr int pal_remap_count = 32;
constexpr int light_remap_count = 16;
constexpr int fog_remap_count = 16;

// Kept back to back in this order; the zone session loads the ".xrf" files
// straight into the three arrays and then calls zone_remaps_changed().
struct zone_remaps_t {
  uint8_t pal[pal_remap_count][256];
  uint8_t light[light_remap_count][256];
  uint8_t fog[fog_remap_count][256];
  // 65,536-byte blend tables (sprite pixel k x 256 + screen pixel): pixel k
  // of 1-32 takes pal[k - 1] in pal_glass, k of 1-16 fog[k - 1] in fog_glass.
  // Every other sprite pixel leaves the screen as it is, so a sprite never
  // makes the blend read outside the zone's tables.
  uint8_t pal_glass[256][256];
  uint8_t fog_glass[256][256];
};
extern zone_remaps_t zone_remaps;

// Rebuilds the glass tables from pal and fog.
void zone_remaps_changed();
// Every table identity (the state at program start).
void reset_zone_remaps();

// The row a sprite's user value selects; a value outside the tables gives
// an identity row.
const uint8_t* pal_remap_row(int32_t user);
const uint8_t* light_remap_row(int32_t user);
const uint8_t* identity_row();

}  // namespace world
