/*
 * Loads a zone's tables and palette, then its sprite files, fitting the marked ones to that
 * palette and appending each to one combined set. The palette must come first, as the remapping
 * reads it. The parts stay loaded beside the combined set.
 */
#include "flow/win/zone_resources.h"

#include "flow/zone_files.h"
#include "winlib/remap.h"
#include "world/fatal.h"
#include "world/pipecols.h"

#include <string>

namespace flow {
namespace {

struct sprite_file {
  const char* pattern;
  bool remapped;
};

constexpr sprite_file sprite_files[zone_sprite_files] = {
    {"table.spr", true},  {"cells%2.2u.spr", true}, {"men.spr", true},
    {"items.spr", true},  {"items.shd", false},     {"help.spr", false},
    {"bgnd%2.2u.spr", true}, {"f7s.spr", true},     {"f7s.shd", false},
};

}  // namespace

int load_zone_sprites(zone_resources& z, int zone_index) {
  winlib::spriteset::free(z.set);
  if (!winlib::spriteset::create(z.set, 32)) return 0;
  for (int i = 0; i < zone_sprite_files; ++i) {
    winlib::spriteset& part = z.parts[i];
    winlib::spriteset::free(part);
    std::string name = zone_file_name(sprite_files[i].pattern, zone_index);
    // Every later group number counts this file's groups, so a set that is
    // missing cannot be passed over.
    if (!winlib::spriteset::load(part, name.c_str()))
      world::fatal(("unable to load sprite file '" + name + "'").c_str());
    if (sprite_files[i].remapped) winlib::spriteset::remap(part, z.palette);
    if (!winlib::spriteset::append(z.set, part)) return 0;
  }
  winlib::spriteset::free(z.font);
  // This font is optional: without it the load still succeeds.
  if (winlib::spriteset::load(z.font, "g_font.spr")) winlib::spriteset::remap(z.font, z.palette);
  return 1;
}

// Tries greys from darkest up and returns the first match other than entry 0. If greys 1 and 2
// match entry 0 and grey 3 matches entry 17, the result is 17.
int find_dark_index(const uint8_t* palette) {
  for (int k = 1; k <= 255; ++k)
    if (int index = winlib::nearest_color(palette, k, k, k)) return index;
  return 0;
}

void load_zone(zone_resources& z, int zone_index, uint32_t effects_volume) {
  load_zone_tables(zone_index, effects_volume, z.palette);
  load_zone_sprites(z, zone_index);
  if (zone_index == 4) world::load_pipecols(world::pipe_remaps, z.palette);
}

}  // namespace flow
