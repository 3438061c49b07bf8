#include "flow/level_setup.h"

#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/fatal.h"
#include "world/object_table.h"
#include "world/orders.h"

#include <cstdio>
#include <utility>

namespace flow {

namespace {

// Zone and level numbers are shown from 1; out-of-range indices are clamped
// so that the two-digit fields never overflow the name.
unsigned two_digits(int index) { return unsigned(index < 0 ? 1 : index >= 99 ? 99 : index + 1); }

char mode_letter(int players, bool rivalry) {
  if (players < 2) return '_';
  return rivalry ? 'r' : 'c';
}

}  // namespace

std::string level_file_name(level_kind kind, int players, bool rivalry, int zone_index,
                            int level_index) {
  char name[32];
  int digit = players < 2 ? 1 : 2;
  if (kind == level_kind::game_over)
    std::snprintf(name, sizeof name, "%c%d%c%2.2u.lev", char(kind), digit,
                  mode_letter(players, rivalry), two_digits(zone_index));
  else
    std::snprintf(name, sizeof name, "%c%d%c%2.2u-%2.2u.lev", char(kind), digit,
                  mode_letter(players, rivalry), two_digits(zone_index), two_digits(level_index));
  return name;
}

std::string order_list_name(const std::string& level_name) {
  size_t dot = level_name.find('.');
  if (dot == std::string::npos) return level_name + ".txt";
  return level_name.substr(0, dot + 1) + "txt";
}

std::string cells_file_name(int zone_index) {
  char name[16];
  std::snprintf(name, sizeof name, "zone%2.2u.txt", two_digits(zone_index));
  return name;
}

bool load_level_files(const std::string& level_name, int zone_index, int32_t& level_time) {
  world::clear_men();
  world::clear_class_lists();
  if (!world::load_level(world::current_map, level_name.c_str())) return false;
  if (!world::load_orders(order_list_name(level_name).c_str()))
    world::fatal("error opening order-list file");
  level_time = 150;
  world::read_time(level_time);
  if (!world::read_cells(cells_file_name(zone_index).c_str()))
    world::fatal("error opening cells definition file");
  return true;
}

bool skip_missing_level(int& level_index) {
  ++level_index;
  return level_index < zone_level_count;
}

cell_position cell_sprite_position(uint8_t code, int c, int r) {
  int v = world::cell_values[code];
  int even = v & ~1;
  int x = 20 * c + 30, y = 24 * r + 11;
  return {x + even * 40 / 80, y - even * 24 / 80, 16 * (x + 612 - y - 2 * v)};
}

void raise_progress(progress_pair& p, int zone_index, int level_index) {
  if (zone_index == p.zones - 1) {
    if (level_index > p.levels - 1) p.levels = uint8_t(level_index + 1);
  } else if (zone_index > p.zones - 1) {
    p.zones = uint8_t(zone_index + 1);
    p.levels = uint8_t(level_index + 1);
  }
}

int place_level_objects(world::level_map& map, placement& p) {
  if (!map.loaded() || map.width < world::min_level_columns || map.height < world::level_rows)
    return 0;
  int created = 0;
  for (int r = 22; r >= 1; --r) {
    for (int c = 1; c <= 36; ++c) {
      size_t at = size_t(r) * map.width + size_t(c);
      if (map.has_b()) {
        uint8_t& a = map.layer_a[at];
        uint8_t& b = map.layer_b[at];
        if (a == 0 && b != 0) std::swap(a, b);
        if (b != 0 && world::cell_values[b] < world::cell_values[a]) {
          std::swap(a, b);
          int16_t* sa = world::sprite_slot_at(map, map.sprite_a, c, r);
          int16_t* sb = world::sprite_slot_at(map, map.sprite_b, c, r);
          if (sa && sb) std::swap(*sa, *sb);
        }
      }
      if (map.has_c()) created += place_object(p, map.layer_c[at], c, r);
    }
  }
  return created;
}

}  // namespace flow
