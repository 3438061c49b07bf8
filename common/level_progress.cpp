/*
 * Moves a progress pair forward when a win lies beyond it, comparing the zone before the level.
 */
#include "common/level_progress.h"

namespace common {

void raise_progress(mode_progress& p, int zone_index, int level_index) {
  if (zone_index < 0 || zone_index >= progress_zones || level_index < 0 ||
      level_index >= progress_levels)
    return;
  const int furthest_zone = int(p.zones_opened) - 1;   // -1: never played
  const int furthest_level = int(p.levels_done) - 1;
  if (zone_index == furthest_zone) {
    if (level_index > furthest_level) p.levels_done = uint8_t(level_index + 1);
  } else if (zone_index > furthest_zone) {
    p.zones_opened = uint8_t(zone_index + 1);
    // The level may drop here: zones 2, levels 10 become 3 and 1.
    p.levels_done = uint8_t(level_index + 1);
  }
}

}  // namespace common
