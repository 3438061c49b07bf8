// fuzz-deps: world
// Loads arbitrary bytes as a "JLEV" map and looks up every cell and a ring
// around the map: nothing may read outside the layers.
#include "world/cell_flags.h"
#include "world/level_map.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  world::level_map map;
  if (!world::parse_level(map, data, size)) {
    if (map.loaded()) abort();
    return 0;
  }
  if (map.width < world::min_level_columns || map.height < world::level_rows) abort();
  uint32_t sum = 0;
  for (int y = -1; y <= map.height; ++y)
    for (int x = -1; x <= map.width; ++x) {
      sum += world::cell_flags_at(map, x, y) + world::cell_flags_b_at(map, x, y);
      world::set_cell_code(map, x, y, world::cell_code_at(map, x, y));
      if (int16_t* slot = world::sprite_slot_at(map, map.sprite_a, x, y)) sum += *slot;
    }
  return sum == 1 ? 1 : 0;
}
