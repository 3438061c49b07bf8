/*
 * Reads a level file into cell layers and gives the rest of the game bounds-checked access to
 * them. parse_level() checks the sizes before it copies anything, and a refusal leaves the map
 * empty. The lookups accept coordinates off the map, so callers can probe neighbouring cells
 * without testing the edges first.
 */
#include "world/level_map.h"

#include "world/cell_flags.h"
#include "world/data_file.h"

#include <cstring>

namespace world {

level_map current_map;

namespace {

int refuse(level_map& map, std::string* why, const char* text) {
  free_level(map);
  if (why) *why = text;
  return 0;
}

// Joins two bytes, low byte first, whatever the machine's own byte order.
uint16_t u16_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

void free_level(level_map& map) { map = level_map(); }

int parse_level(level_map& map, const uint8_t* data, size_t size, std::string* why) {
  free_level(map);
  if (size < 4 || std::memcmp(data, "JLEV", 4) != 0) return refuse(map, why, "not a JLEV level map");
  if (size < jlev_header_size) return refuse(map, why, "level map header is short");
  uint16_t width = u16_at(data + 4);
  uint16_t height = u16_at(data + 6);
  uint8_t layers = data[12];
  if (width < min_level_columns) return refuse(map, why, "level map is narrower than 37 columns");
  if (height < level_rows) return refuse(map, why, "level map is lower than 24 rows");
  size_t cells = size_t{width} * height;
  size_t count = 1 + (layers & 1) + (layers >> 1 & 1);
  // The header check above keeps this subtraction from wrapping. A 37 by 24 map has 888 cells, so
  // with both optional layers the file needs 32 + 2664 bytes; extra bytes are ignored.
  if (size - jlev_header_size < cells * count) return refuse(map, why, "level map layers are short");

  const uint8_t* p = data + jlev_header_size;
  map.width = width;
  map.height = height;
  map.layer_a.assign(p, p + cells);
  p += cells;
  // Sprite slots cover only the 24 level rows, even when the map is taller.
  size_t slots = size_t{width} * level_rows;
  map.sprite_a.assign(slots, -1);
  map.sprite_b.assign(slots, -1);
  map.sprite_shadow.assign(slots, -1);
  if (layers & 1) {
    map.layer_b.assign(p, p + cells);
    p += cells;
  }
  // Layer C follows layer B, or layer A directly when B is absent, as p moves on only past layers
  // that are there.
  if (layers & 2) map.layer_c.assign(p, p + cells);
  return 1;
}

int load_level(level_map& map, const char* name, std::string* why) {
  free_level(map);
  std::vector<uint8_t> bytes;
  if (!read_data_file(name, bytes)) return refuse(map, why, "level map cannot be read");
  return parse_level(map, bytes.data(), bytes.size(), why);
}

uint32_t cell_flags_at(const level_map& map, int x, int y) {
  if (!map.inside(x, y) || !map.loaded()) return cell_solid;
  return cell_flags[map.layer_a[size_t(y) * map.width + x]];
}

uint32_t cell_flags_b_at(const level_map& map, int x, int y) {
  if (!map.inside(x, y) || !map.loaded()) return cell_solid;
  if (!map.has_b()) return 0;
  return cell_flags[map.layer_b[size_t(y) * map.width + x]];
}

uint32_t cell_flags_at(int x, int y) { return cell_flags_at(current_map, x, y); }

uint8_t cell_code_at(const level_map& map, int x, int y) {
  // Off the map the code is 0, while cell_flags_at answers solid there; the two must not be
  // swapped for edge tests.
  if (!map.inside(x, y) || !map.loaded()) return 0;
  return map.layer_a[size_t(y) * map.width + x];
}

void set_cell_code(level_map& map, int x, int y, uint8_t code) {
  if (map.inside(x, y) && map.loaded()) map.layer_a[size_t(y) * map.width + x] = code;
}

int16_t* sprite_slot_at(level_map& map, std::vector<int16_t>& slots, int x, int y) {
  if (x < 0 || y < 0 || x >= map.width || y >= level_rows) return nullptr;
  size_t i = size_t(y) * map.width + x;
  // The size test covers a slot array that is empty or shorter than the map. The pointer is good
  // only until the array is assigned again, as loading or freeing a level does.
  return i < slots.size() ? &slots[i] : nullptr;
}

}  // namespace world
