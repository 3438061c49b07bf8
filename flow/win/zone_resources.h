// What a zone session loads once, before its first level: the zone's
// palette, its colour remap tables, the combined sprite set, the level
// samples, and the caption fonts.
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

// "pal%2.2u.pcx": 1 with its palette copied into `palette`; 0 (unchanged)
// when the picture is missing or has no palette.
int load_zone_palette(int zone_index, uint8_t* palette);
// "pal%2.2u.xrf", "light%2.2u.xrf", "fog%2.2u.xrf" into world::zone_remaps,
// each table passed through remap_avoid_255 (panel_text.h), so that level
// sprites never draw the reserved colour. A missing or short file keeps
// the identity tables; answers the files read (0-3).
int load_zone_remaps(int zone_index, const uint8_t* palette);
// Builds `z.set` from the zone's sprite files in their fixed order, those
// drawn with the zone's colours remapped to `z.palette` first. A file that
// cannot be loaded ends the game with a fatal error naming it (the groups
// after it would be numbered wrongly); "g_font.spr", kept apart, may be
// missing. Answers 0 when the combined set cannot be built.
int load_zone_sprites(zone_resources& z, int zone_index);
// The level samples, only when the effects volume is not 0; answers the
// samples loaded.
int load_zone_samples(uint32_t effects_volume);

// The colour of the screen's empty areas: the first of the greys (1, 1, 1),
// (2, 2, 2), ... whose nearest entry of palette_range is not 0. Only the 255
// greys are tried, so an empty range answers 0 instead of searching forever.
int find_dark_index(const uint8_t* palette);

// Everything a zone session loads once, in order: the occupation codes'
// flag words, the samples (effects volume not 0), the palette, the remap
// tables, the sprites and, in the fifth zone, the pipe colours.
void load_zone(zone_resources& z, int zone_index, uint32_t effects_volume);

}  // namespace flow
