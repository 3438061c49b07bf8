/*
 * Fills the caller's palette, world::zone_remaps and the samples for one zone. load_zone_tables
 * runs the steps in order, and the palette comes before the remaps because remap_avoid_255
 * compares colours in it. Its steps do not stop one another: a file that cannot be used leaves its
 * own target as it was and the next step still runs.
 */
#include "flow/zone_files.h"

#include "common/color_match.h"
#include "flow/policy.h"
#include "world/cell_flags.h"
#include "world/policy.h"
#include "world/sample_slots.h"
#include "world/zone_remaps.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace flow {
namespace {

constexpr int table_size = 256;
// A remap file longer than its tables is read for its first tables only.
constexpr size_t remap_file_limit = 1 << 20;

// The size is checked before the copy, so a short file changes none of its tables: with a count of
// 3, a file of 767 bytes is refused and one of 768 is taken.
bool load_tables(const std::string& name, uint8_t (*tables)[table_size], int count, const uint8_t* palette) {
  std::vector<uint8_t> file;
  const size_t want = size_t(count) * table_size;
  if (!world::policy::read_file(name.c_str(), file, remap_file_limit) || file.size() < want) return false;
  std::memcpy(&tables[0][0], file.data(), want);
  if (policy::remaps_avoid_255) remap_avoid_255(&tables[0][0], palette, count);
  return true;
}

}  // namespace

std::string zone_file_name(const char* pattern, int zone_index) {
  // The range is tested before 1 is added, so a huge index cannot overflow: 0 gives 1, 98 gives
  // 99, 200 gives 99 and -5 gives 1.
  const unsigned n = unsigned(zone_index < 0 ? 1 : zone_index >= 99 ? 99 : zone_index + 1);
  char name[32];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

int load_zone_palette(int zone_index, uint8_t* palette) {
  return policy::zone_palette(zone_file_name("pal%2.2u.pcx", zone_index).c_str(), palette) ? 1 : 0;
}

int load_zone_remaps(int zone_index, const uint8_t* palette) {
  world::zone_remaps_t& r = world::zone_remaps;
  const int read =
      int(load_tables(zone_file_name("pal%2.2u.xrf", zone_index), r.pal, world::pal_remap_count, palette)) +
      int(load_tables(zone_file_name("light%2.2u.xrf", zone_index), r.light, world::light_remap_count, palette)) +
      int(load_tables(zone_file_name("fog%2.2u.xrf", zone_index), r.fog, world::fog_remap_count, palette));
  world::zone_remaps_changed();
  return read;
}

void remap_avoid_255(uint8_t* tables, const uint8_t* palette, int count) {
  if (!tables || !palette || count <= 0) return;
  // The search leaves out 255 itself, so the replacement can never be the colour being avoided.
  const int nearest = common::nearest_color(palette, 1, 254, palette[3 * 255], palette[3 * 255 + 1], palette[3 * 255 + 2]);
  for (int t = 0; t < count; ++t) {
    uint8_t* table = tables + size_t(t) * table_size;
    for (int i = 1; i <= 254; ++i)
      if (table[i] == 255) table[i] = uint8_t(nearest);
  }
}

int load_zone_samples(uint32_t effects_volume) {
  if (effects_volume == 0) return 0;
  const std::string list = world::game_sample_list();
  return world::load_samples(list.data(), list.size());
}

void load_zone_tables(int zone_index, uint32_t effects_volume, uint8_t* palette) {
  world::set_occupation_flags(zone_index);
  load_zone_samples(effects_volume);
  load_zone_palette(zone_index, palette);
  load_zone_remaps(zone_index, palette);
}

}  // namespace flow
