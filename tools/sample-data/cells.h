// The cells definition files "zone%2.2u.txt": what each cell code of the
// sample levels means to the game (its flag letters and drawing value).
#pragma once

#include "tools/sample-data/cell_codes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

struct cell_definition {
  cell_code look;
  const char* letters;   // the cells file's flag letters
  int16_t value = 0;
};

// The definitions of one zone (zone_index 0-4), in code order.
std::vector<cell_definition> zone_cell_definitions(int zone_index);

// The text of the zone's cells file.
std::string zone_cells_text(int zone_index);

}  // namespace sample
