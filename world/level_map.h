// The loaded "JLEV" level map: two cell layers and an object layer, and the
// level_scene sprite slots of the drawn cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace world {

// The level area is rows 0-23 between columns 0-36; smaller maps are refused.
constexpr int level_rows = 24;
constexpr int min_level_columns = 37;
constexpr size_t jlev_header_size = 32;

struct level_map {
  uint16_t width = 0, height = 0;
  // Width x height codes each, row by row; an absent layer is empty.
  std::vector<uint8_t> layer_a, layer_b, layer_c;
  // Width x 24 level_scene slots each (-1 none): the layer-A cell's sprite,
  // the layer-B cell's and the shadow drawn on a cell.
  std::vector<int16_t> sprite_a, sprite_b, sprite_shadow;

  bool loaded() const { return !layer_a.empty(); }
  bool has_b() const { return !layer_b.empty(); }
  bool has_c() const { return !layer_c.empty(); }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The one map of the running level.
extern level_map current_map;

// Frees the map, then loads "JLEV" bytes into it: 1 loaded, 0 refused (the map
// stays empty and `why` says what was wrong).
int parse_level(level_map& map, const uint8_t* data, size_t size, std::string* why = nullptr);

// `parse_level` of a data file; 0 also when it cannot be read.
int load_level(level_map& map, const char* name, std::string* why = nullptr);

void free_level(level_map& map);

// The flag word of the layer-A (layer-B) code at (x, y). Outside the map the
// answer is a solid wall; without layer B, cell_flags_b_at answers 0.
uint32_t cell_flags_at(const level_map& map, int x, int y);
uint32_t cell_flags_b_at(const level_map& map, int x, int y);
uint32_t cell_flags_at(int x, int y);

// Layer-A code at (x, y): 0 outside the map. Writes outside the map are dropped.
uint8_t cell_code_at(const level_map& map, int x, int y);
void set_cell_code(level_map& map, int x, int y, uint8_t code);

// A cell's entry of one of the sprite-slot arrays (rows 0-23), or null outside.
int16_t* sprite_slot_at(level_map& map, std::vector<int16_t>& slots, int x, int y);

}  // namespace world
