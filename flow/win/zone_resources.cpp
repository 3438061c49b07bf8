#include "flow/win/zone_resources.h"

#include "flow/win/panel_text.h"
#include "winlib/palette.h"
#include "winlib/picture.h"
#include "winlib/remap.h"
#include "world/cell_flags.h"
#include "world/fatal.h"
#include "world/pipecols.h"
#include "world/sample_slots.h"
#include "world/zone_remaps.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace flow {
namespace {

// Zone numbers in file names run from 1 and fill two digits.
std::string zone_name(const char* pattern, int zone_index) {
  unsigned n = unsigned(zone_index < 0 ? 1 : zone_index >= 99 ? 99 : zone_index + 1);
  char name[32];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

bool load_tables(const std::string& name, uint8_t (*tables)[256], int count,
                 const uint8_t* palette) {
  if (!winlib::load_remaps(name.c_str(), &tables[0][0], count)) return false;
  remap_avoid_255(&tables[0][0], palette, count);
  return true;
}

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

int load_zone_palette(int zone_index, uint8_t* palette) {
  common::pcx_image image;
  if (!winlib::pcx_read(zone_name("pal%2.2u.pcx", zone_index).c_str(), image) ||
      image.palette.size() != sizeof(zone_resources::palette))
    return 0;
  std::memcpy(palette, image.palette.data(), image.palette.size());
  return 1;
}

int load_zone_remaps(int zone_index, const uint8_t* palette) {
  world::zone_remaps_t& r = world::zone_remaps;
  int read = int(load_tables(zone_name("pal%2.2u.xrf", zone_index), r.pal, world::pal_remap_count, palette)) +
             int(load_tables(zone_name("light%2.2u.xrf", zone_index), r.light, world::light_remap_count, palette)) +
             int(load_tables(zone_name("fog%2.2u.xrf", zone_index), r.fog, world::fog_remap_count, palette));
  world::zone_remaps_changed();
  return read;
}

int load_zone_sprites(zone_resources& z, int zone_index) {
  winlib::spriteset::free(z.set);
  if (!winlib::spriteset::create(z.set, 32)) return 0;
  for (int i = 0; i < zone_sprite_files; ++i) {
    winlib::spriteset& part = z.parts[i];
    winlib::spriteset::free(part);
    std::string name = zone_name(sprite_files[i].pattern, zone_index);
    // Every later group number counts this file's groups, so a set that is
    // missing cannot be passed over.
    if (!winlib::spriteset::load(part, name.c_str()))
      world::fatal(("unable to load sprite file '" + name + "'").c_str());
    if (sprite_files[i].remapped) winlib::spriteset::remap(part, z.palette);
    if (!winlib::spriteset::append(z.set, part)) return 0;
  }
  winlib::spriteset::free(z.font);
  if (winlib::spriteset::load(z.font, "g_font.spr")) winlib::spriteset::remap(z.font, z.palette);
  return 1;
}

int find_dark_index(const uint8_t* palette) {
  for (int k = 1; k <= 255; ++k)
    if (int index = winlib::nearest_color(palette, k, k, k)) return index;
  return 0;
}

int load_zone_samples(uint32_t effects_volume) {
  if (effects_volume == 0) return 0;
  std::string list = world::game_sample_list();
  return world::load_samples(list.data(), list.size());
}

void load_zone(zone_resources& z, int zone_index, uint32_t effects_volume) {
  world::set_occupation_flags(zone_index);
  load_zone_samples(effects_volume);
  load_zone_palette(zone_index, z.palette);
  load_zone_remaps(zone_index, z.palette);
  load_zone_sprites(z, zone_index);
  if (zone_index == 4) world::load_pipecols(world::pipe_remaps, z.palette);
}

}  // namespace flow
