#include "tools/sample-data/designs_canvas.h"

namespace sample {

void draw_frame(drawn_level& l) {
  l.map.border(cells::border);
  draw_row(l, level_rows - 2, 1, level_width - 2);
}

void draw_row(drawn_level& l, int row, int x0, int x1, uint8_t code) { l.map.row(row, x0, x1, code); }

void draw_column(drawn_level& l, int x, int y0, int y1, uint8_t code) {
  for (int y = y0; y <= y1; ++y) l.map.cell(x, y, code);
}

variation_dice::variation_dice(design_id d, const variation& v)
    : state_(0x9E3779B9u * (uint32_t(d) + 1) ^ (0x85EBCA6Bu * uint32_t(v.index + 1))) {}

int variation_dice::below(int n) {
  // xorshift32: the same numbers on every machine.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return n > 0 ? int(state_ % uint32_t(n)) : 0;
}

void scatter_scenery(drawn_level& l, design_id d, const variation& v) {
  variation_dice dice(d, v);
  for (int y = 1; y < level_rows - 2; ++y) {
    for (int x = 1; x < level_width - 1; ++x) {
      if (l.map.cell_at(x, y) != 0 || l.map.object_at(x, y) != 0) continue;
      if (dice.below(14) == 0) l.map.cell(x, y, uint8_t(cells::scenery + dice.below(cells::scenery_kinds)));
    }
  }
}

}  // namespace sample
