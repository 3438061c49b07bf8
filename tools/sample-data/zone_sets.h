// The sprite files of a zone session, in the order the zone's combined set
// appends them (groups counted over all of them):
//   1 "table.spr"        screen frame, top corners, panel piece
//   2, 3 "cells%2.2u.spr"  the cells by code; the zone's mechanisms
//   4 "men.spr"          figures and most objects
//   5, 6 "items.spr"     items and small creatures; panel icons
//   7 "items.shd"        icon shadows (index art)
//   8 "help.spr"         shadows, scene window, glows, ghost (index art)
//   9 "bgnd%2.2u.spr"    the zone's backdrop
//   10, 11 "f7s.spr" / "f7s.shd" (fonts.h)
#pragma once

#include "fixtures/bytes.h"

namespace sample {

constexpr int men_masks = 1328;
constexpr int item_masks = 234;
constexpr int icon_masks = 65;
constexpr int help_masks = 85;
constexpr int cell_masks = 256;
constexpr int mechanism_masks = 133;

fixtures::bytes table_file();
fixtures::bytes men_file();
fixtures::bytes items_file();
fixtures::bytes items_shadow_file();
fixtures::bytes help_file();
fixtures::bytes cells_file(int zone_index);
fixtures::bytes backdrop_file(int zone_index);

}  // namespace sample
