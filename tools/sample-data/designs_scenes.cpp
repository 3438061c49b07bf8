// The scenes behind the password and game-over screens: no players, only
// things that move by themselves, kept within the middle of the level area
// where the scene window shows it.
#include "tools/sample-data/designs_canvas.h"
#include "tools/sample-data/designs_drawers.h"

namespace sample {

namespace o = objects;

namespace {

constexpr int scene_seconds = 8;

// One hand of each style, their directions turning with the variation.
void scene_hands(drawn_level& l, const variation& v, int row, int x0) {
  for (int style = 0; style < 4; ++style)
    l.map.object(x0 + 2 * style, row, o::hand(style, v.index + style));
}

}  // namespace

// A hall with a shelf of every bonus and charge, and eight ladders growing
// side by side, each of its own length.
drawn_level draw_castle_hall(const variation& v, int) {
  drawn_level l;
  draw_frame(l);
  draw_row(l, 18, 8, 29);
  draw_row(l, 15, 8, 15);
  for (int value = 0; value < 6; ++value) {
    l.map.object(9 + value, 17, uint8_t(o::bonus + value));
    l.map.object(9 + value, 14, uint8_t(o::charge + value));
  }
  for (int length = 0; length < 8; ++length) l.map.object(20 + length, 17, uint8_t(o::growing_ladder + length));
  scene_hands(l, v, 11, 9);
  l.map.object(17, 17, o::decoration);
  l.orders.time(scene_seconds);
  scatter_scenery(l, design_id::castle_hall, v);
  return l;
}

}  // namespace sample
