// "table.spr": one group of four masks: the screen frame around the level
// area with the panel strip below it, the two top corners of the level area
// and the divider between the players' panels.
#include "tools/sample-data/zone_sets.h"

#include "tools/sample-data/sprite_sets.h"

namespace sample {
namespace {

// The level area the frame leaves open.
constexpr int area_left = 40, area_right = 760, area_top = 12, area_bottom = 540;

canvas screen_frame() {
  canvas c(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      if (x >= area_left && x < area_right && y >= area_top && y < area_bottom) continue;
      if (y >= area_bottom) {
        // The panel strip: a dark plate, lighter towards its top edge.
        const int shade = y < area_bottom + 3 ? 12 : 2 + (600 - y) / 14;
        c.put(x, y, ink(blue, shade));
        continue;
      }
      // Stone blocks around the level area.
      const int row = y / 12, course = (x + (row % 2) * 10) / 20;
      const bool mortar = y % 12 == 11 || (x + (row % 2) * 10) % 20 == 19;
      c.put(x, y, ink(grey, mortar ? 3 : 6 + (row * 7 + course * 3) % 4));
    }
  // A gold rim round the opening.
  c.frame(area_left - 2, area_top - 2, area_right - area_left + 4, area_bottom - area_top + 4, ink(gold, 10));
  c.frame(area_left - 1, area_top - 1, area_right - area_left + 2, area_bottom - area_top + 2, ink(gold, 6));
  for (int y = area_top; y < area_bottom; ++y)
    for (int x = area_left; x < area_right; ++x) c.put(x, y, 0);
  return c;
}

canvas corner(bool right) {
  canvas c(14, 18);
  c.triangle(0, 0, 13, 0, 0, 13, ink(gold, 11));
  c.triangle(1, 1, 9, 1, 1, 9, ink(gold, 14));
  c.disc(3, 3, 2, ink(red, 10));
  return right ? mirrored(c) : c;
}

canvas divider() {
  canvas c(6, 50);
  c.rect(1, 0, 4, 50, ink(gold, 8));
  c.rect(2, 0, 2, 50, ink(gold, 12));
  c.disc(3, 25, 3, ink(red, 10));
  return c;
}

}  // namespace

fixtures::bytes table_file() {
  set_builder set;
  set.add(screen_frame(), 0, 0);
  set.add(corner(false), 0, 15);
  set.add(corner(true), 0, 15);
  set.add(divider(), 3, 25);
  return set.file(shared_palette());
}

}  // namespace sample
