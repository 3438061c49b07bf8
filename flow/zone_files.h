// The zone's files that both builds read alike: its palette (each build
// finds it in the picture its own way), the colour remap tables and the
// level samples, and the names of the zone's files.
#pragma once

#include <cstdint>
#include <string>

namespace flow {

// A file name of the zone: `pattern` with one %2.2u for the zone's number
// (zone index + 1, within two digits).
std::string zone_file_name(const char* pattern, int zone_index);

// "pal%2.2u.pcx": 1 with its palette copied into the 768 bytes of
// `palette`; 0 (unchanged) when the picture is missing or has no palette.
int load_zone_palette(int zone_index, uint8_t* palette);
// "pal%2.2u.xrf", "light%2.2u.xrf", "fog%2.2u.xrf" into world::zone_remaps;
// where the build's screen cannot show colour 255, each table is passed
// through remap_avoid_255. A missing or short file keeps the identity
// tables; answers the files read (0-3).
int load_zone_remaps(int zone_index, const uint8_t* palette);
// In each of `count` 256-byte tables replaces every entry at indices 1-254
// that holds 255 by the entry of 1-254 nearest to the palette's colour 255.
void remap_avoid_255(uint8_t* tables, const uint8_t* palette, int count);
// The level samples, only when the effects volume is not 0; answers the
// samples loaded.
int load_zone_samples(uint32_t effects_volume);

// What a zone's start reads before its sprites, in order: the occupation
// codes' flag words, the samples (effects volume not 0), the palette and the
// remap tables.
void load_zone_tables(int zone_index, uint32_t effects_volume, uint8_t* palette);

}  // namespace flow
