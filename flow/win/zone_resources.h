// What a zone session of the Windows build loads once, before its first
// level: the zone's tables, the combined sprite set and the caption fonts.
#pragma once

#include "winlib/spriteset.h"

#include <cstdint>

namespace flow {

constexpr int zone_sprite_files = 9;

struct zone_resources {
  uint8_t palette[768] = {};   // zone_palette
  winlib::spriteset set;       // zone_set: 32 run-time masks, then every file appended
  // The appended files, kept while `set` shares their pixels.
  winlib::spriteset parts[zone_sprite_files];
  winlib::spriteset font;      // "g_font.spr", kept apart from `set`
};

// Builds `z.set` from the zone's sprite files in their fixed order, those
// drawn with the zone's colours remapped to `z.palette` first. A file that
// cannot be loaded ends the game with a fatal error naming it (the groups
// after it would be numbered wrongly); "g_font.spr", kept apart, may be
// missing. Answers 0 when the combined set cannot be built.
int load_zone_sprites(zone_resources& z, int zone_index);
// The colour of the screen's empty areas: the first of the greys (1, 1, 1),
// (2, 2, 2), ... whose nearest entry of palette_range is not 0. Only the 255
// greys are tried, so an empty range answers 0 instead of searching forever.
int find_dark_index(const uint8_t* palette);

// Everything a zone session loads once, in order: the zone's tables
// (zone_files.h), the sprites and, in the fifth zone, the pipe colours.
void load_zone(zone_resources& z, int zone_index, uint32_t effects_volume);

}  // namespace flow
