#include "tools/sample-data/cell_codes.h"

#include "tools/sample-data/cells.h"

namespace sample {

namespace {

using enum cell_look;

// Shared by every zone: the same code means the same thing everywhere, and
// each zone draws it in its own style.
const cell_definition common_cells[] = {
    {{cells::border, border}, "wf"},
    {{cells::ground, floor}, "wfd"},
    {{cells::upper_stop, lift_stop, 0}, "u"},
    {{cells::lower_stop, lift_stop, 1}, "n"},
    {{cells::shaft, lift_shaft}, "f"},
    {{cells::exit, exit}, "cr"},
    {{cells::ladder, ladder}, "l"},
    {{cells::room, house_inside, 0}, "h"},
    {{cells::room_wall, house_inside, 1}, "hw"},
    {{cells::wall, wall}, "wf"},
    {{cells::charm_spot, scenery, 8}, "t"},
};

}  // namespace

std::vector<cell_definition> zone_cell_definitions(int zone_index) {
  std::vector<cell_definition> out(std::begin(common_cells), std::end(common_cells));
  for (int k = 0; k < cells::scenery_kinds; ++k)
    out.push_back({{uint8_t(cells::scenery + k), scenery, uint8_t(k)}, "b"});
  // The fronts are read only by the house covers, below the level area.
  for (int k = 0; k < 5; ++k) out.push_back({{uint8_t(cells::front + k), house_front, uint8_t(k)}, "h"});
  if (zone_index == 4)
    for (int p = 0; p < 6; ++p) out.push_back({{uint8_t(cells::pipe + p), pipe, uint8_t(p)}, "p"});
  return out;
}

std::vector<cell_code> zone_cell_codes(int zone_index) {
  std::vector<cell_code> out;
  for (const cell_definition& d : zone_cell_definitions(zone_index)) out.push_back(d.look);
  return out;
}

}  // namespace sample
