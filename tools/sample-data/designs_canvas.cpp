/*
 * Puts the pieces that designs share into a drawn_level: cells and objects go to its map, scripts
 * to its orders. caged_captive places its objects and leaves the walk to captive_to_door.
 * scatter_scenery has to come after a design's own cells and objects, since it fills only what
 * they left free.
 */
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

void place_players(drawn_level& l, int players, int x, int y) {
  l.map.object(x, y, objects::player_one);
  if (players == 2) l.map.object(x - 1, y, objects::player_two);
}

void captive_to_door(drawn_level& l, int instance, int from_x, int door) {
  l.orders.block(scripts::captive, {instance},
                 {"<CellOut 0 0", door < from_x ? "Walk 0" : "Walk 2", ">", "Walk 1", "Pause 200"});
}

void caged_captive(drawn_level& l, const variation& v, int x, int row, int door, int instance) {
  l.map.object(x, row + 1, uint8_t(objects::padlock + v.colour));
  l.map.object(x, row, objects::captive);
  l.map.object(door, row, objects::exit_door);
  captive_to_door(l, instance, x, door);
}

void draw_house_front(drawn_level& l, int first_row, int width, int height, std::initializer_list<int> doors) {
  for (int x = 0; x < width; ++x) {
    // The middle column of an odd width gets the left slope: with width 5, columns 0 to 2 rise and
    // 3 and 4 fall.
    l.map.cell(x, first_row, uint8_t(cells::front + (2 * x < width ? 0 : 1)));
    for (int y = 1; y < height; ++y) l.map.cell(x, first_row + y, uint8_t(cells::front + (x % 3 == 1 ? 3 : 2)));
  }
  for (int x : doors) l.map.cell(x, first_row + height - 1, uint8_t(cells::front + 4));
}

variation_dice::variation_dice(design_id d, const variation& v)
    : state_(0x9E3779B9u * (uint32_t(d) + 1) ^ (0x85EBCA6Bu * uint32_t(v.index + 1))) {}

// The state advances even when n is 0 or less and the result is 0.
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
      // Taken cells use up no number, so moving one object can change the ornaments after it.
      if (l.map.cell_at(x, y) != 0 || l.map.object_at(x, y) != 0) continue;
      if (dice.below(14) == 0) l.map.cell(x, y, uint8_t(cells::scenery + dice.below(cells::scenery_kinds)));
    }
  }
}

}  // namespace sample
