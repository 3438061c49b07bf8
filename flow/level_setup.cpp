/*
 * Turns zone and level indices into file names, loads those files into the world's shared state,
 * and turns the loaded map into pictures and objects. load_level_files has to succeed before
 * draw_border or place_level_objects, which use the map and the cell tables. The main walk settles
 * the two cell layers and creates the objects; shadows come in a second pass, once the layers are
 * final. A cell with a code goes to the caller's backdrop callback or into a scene slot that the
 * map remembers.
 */
#include "flow/level_setup.h"

#include "world/cell_flags.h"
#include "world/fatal.h"
#include "world/level_state.h"
#include "world/object_table.h"
#include "world/orders.h"
#include "world/policy.h"
#include "world/scene.h"

#include <cstdio>
#include <utility>

namespace flow {

namespace {

// Zone and level numbers are shown from 1; out-of-range indices are clamped
// so that the two-digit fields never overflow the name.
unsigned two_digits(int index) { return unsigned(index < 0 ? 1 : index >= 99 ? 99 : index + 1); }

// With fewer than two players the rivalry flag has no effect on the name.
char mode_letter(int players, bool rivalry) {
  if (players < 2) return '_';
  return rivalry ? 'r' : 'c';
}

}  // namespace

std::string level_file_name(level_kind kind, int players, bool rivalry, int zone_index,
                            int level_index) {
  char name[32];
  int digit = players < 2 ? 1 : 2;
  // For example, a rivalry game over in the zone with index 2 gives "o2r03.lev".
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
  world::reset_level_state();
  if (!world::load_level(world::current_map, level_name.c_str())) return false;
  if (!world::load_orders(order_list_name(level_name).c_str()))
    world::fatal("error opening order-list file");
  // Set before read_time, so that a list without a time leaves this value standing.
  level_time = 150;
  world::read_time(level_time);
  if (!world::read_cells(cells_file_name(zone_index).c_str()))
    world::fatal("error opening cells definition file");
  return true;
}

bool skip_missing_level(int& level_index) {
  // The index is raised even when the answer is false: 9 becomes 10, one past the zone's last
  // level.
  ++level_index;
  return level_index < zone_level_count;
}

cell_position cell_sprite_position(uint8_t code, int c, int r) {
  int v = world::cell_values[code];
  // The shift on screen ignores the lowest bit of the value, but the depth counts it. At column 1,
  // row 22, value 16 gives x 50 + 8 = 58, y 539 - 4 = 535 and z 16 * 91 = 1456; value 17 lies at
  // the same spot with z 1424.
  int even = v & ~1;
  int x = 20 * c + 30, y = 24 * r + 11;
  return {x + even * 40 / 80, y - even * 24 / 80, 16 * (x + 612 - y - 2 * v)};
}

namespace {

// The sprite of one cell code: into the backdrop, or a level_scene slot.
int16_t draw_cell(uint8_t code, int c, int r, backdrop_sink backdrop, void* self) {
  // An answer of -1 means no scene slot, both for an empty cell and for one that went to the
  // backdrop.
  if (code == 0) return -1;
  cell_position at = cell_sprite_position(code, c, r);
  int mask = world::scene_group_first(2) + code;
  if (world::cell_flags[code] & world::cell_background) {
    if (backdrop) backdrop(self, mask, at);
    return -1;
  }
  int slot = world::scene_geti();
  // The record is read, changed and put back, so fields not set here keep what the new slot came
  // with.
  world::sprite_record s = world::scene_get(slot);
  s.x = int16_t(at.x);
  s.y = int16_t(at.y);
  s.z = int16_t(at.z);
  s.mask = uint16_t(mask);
  s.flags |= world::policy::sprite_flags.visible;
  world::scene_put(slot, s);
  return int16_t(slot);
}

// The shadow a cell casting one lays on the cell below it, drawn translucent
// through the zone's tinting tables as a cell sprite of value 16 would lie.
void draw_shadows(world::level_map& map) {
  // Row 22 can cast onto row 23, which belongs to the border.
  for (int r = 22; r >= 1; --r) {
    for (int c = 1; c <= 36; ++c) {
      // Either layer can cast, but the cell below takes a shadow by its layer-A code alone, so the
      // layers must be settled first.
      bool casts = (world::cell_flags_at(map, c, r) & world::cell_casts_shadow) ||
                   (world::cell_flags_b_at(map, c, r) & world::cell_casts_shadow);
      if (!casts || !(world::cell_flags_at(map, c, r + 1) & world::cell_takes_shadow)) continue;
      int16_t* stored = world::sprite_slot_at(map, map.sprite_shadow, c, r + 1);
      if (!stored) continue;
      int slot = world::scene_geti();
      world::sprite_record s = world::scene_get(slot);
      s.x = int16_t(20 * c + 38);
      s.y = int16_t(24 * (r + 1) + 7);
      // The depth cell_sprite_position gives for value 16 one row down, plus 2 to lie just in
      // front of such a cell: at column 1 above row 22 it is 1458 against 1456.
      s.z = int16_t(16 * (20 * c + 30 + 612 - (24 * (r + 1) + 11) - 32) + 2);
      s.mask = uint16_t(world::scene_group_first(8));
      s.drawer = uint8_t(world::scene_register_drawer(world::drawer_kind::pal_glass));
      s.flags |= world::policy::sprite_flags.visible | world::policy::sprite_flags.translucent;
      world::scene_put(slot, s);
      *stored = int16_t(slot);
    }
  }
}

}  // namespace

void draw_border(const world::level_map& map, backdrop_sink backdrop, void* self) {
  if (!map.loaded() || !backdrop) return;
  // These cells lie outside the walk of place_level_objects. They go to the backdrop whatever
  // their flags and get no scene slot.
  auto draw = [&](int c, int r) {
    uint8_t code = world::cell_code_at(map, c, r);
    backdrop(self, world::scene_group_first(2) + code, cell_sprite_position(code, c, r));
  };
  for (int r = 22; r >= 1; --r) draw(0, r);
  for (int c = 1; c <= 36; ++c) draw(c, 23);
}

int place_level_objects(world::level_map& map, placement& p, backdrop_sink backdrop, void* self) {
  // The walk indexes the layers directly and writes through the slot pointers without testing
  // them, so a map that is too small is turned away here.
  if (!map.loaded() || map.width < world::min_level_columns || map.height < world::level_rows)
    return 0;
  int created = 0;
  for (int r = 22; r >= 1; --r) {
    for (int c = 1; c <= 36; ++c) {
      size_t at = size_t(r) * map.width + size_t(c);
      int16_t* sa = world::sprite_slot_at(map, map.sprite_a, c, r);
      int16_t* sb = world::sprite_slot_at(map, map.sprite_b, c, r);
      uint8_t& a = map.layer_a[at];
      // After this an empty layer A means that both layers are empty.
      if (map.has_b() && a == 0) std::swap(a, map.layer_b[at]);
      *sa = draw_cell(a, c, r, backdrop, self);
      if (map.has_b()) {
        uint8_t& b = map.layer_b[at];
        *sb = draw_cell(b, c, r, backdrop, self);
        // Codes and slots are swapped together, so a slot stays with the cell it shows. Values 20
        // in A and 12 in B change places; equal values stay, and an empty B is not moved.
        if (b != 0 && world::cell_values[b] < world::cell_values[a]) {
          std::swap(a, b);
          std::swap(*sa, *sb);
        }
      }
      if (map.has_c()) created += place_object(p, map.layer_c[at], c, r);
    }
  }
  draw_shadows(map);
  return created;
}

}  // namespace flow
