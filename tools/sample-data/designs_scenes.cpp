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

// A captive walking to and fro on its floor for as long as the scene lasts.
void strolling_captive(drawn_level& l, int x, int y) {
  l.map.object(x, y, o::captive);
  l.orders.block(scripts::captive, {0}, {"Walk 4"});
}

}  // namespace

// A hall with a shelf of every bonus and charge, and eight ladders growing
// side by side, each of its own length.
drawn_level draw_castle_hall(const variation& v, int) {
  drawn_level l;
  l.orders.time(scene_seconds);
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
  scatter_scenery(l, design_id::castle_hall, v);
  return l;
}

// A glade of swaying balloons, bunches of one to four, over two braziers;
// a snapper on its ledge and a captive strolling on a bough.
drawn_level draw_forest_glade(const variation& v, int) {
  drawn_level l;
  l.orders.time(scene_seconds);
  draw_frame(l);
  draw_row(l, 18, 8, 29);
  draw_row(l, 14, 11, 26);
  draw_column(l, 10, 12, 13);
  draw_column(l, 27, 12, 13);
  for (int count = 1; count <= 4; ++count) l.map.object(8 + 4 * count, 16, uint8_t(o::balloons + count));
  l.map.object(9, 17, o::flame);
  l.map.object(28, 17, o::flame);
  l.map.object(24, 17, o::snapper);
  strolling_captive(l, 15 + v.index % 4, 13);
  scatter_scenery(l, design_id::forest_glade, v);
  return l;
}

// A hollow of creatures kept in their rooms: a patroller that walks where
// it likes (and would come back through its gate) over a loose block in its
// floor, and two fire creatures crawling round their cell; boulders at
// rest on a shelf and on the floor.
drawn_level draw_cave_hollow(const variation& v, int) {
  drawn_level l;
  l.orders.time(scene_seconds);
  draw_frame(l);
  draw_row(l, 13, 8, 29, cells::wall);
  draw_row(l, 19, 8, 29);
  draw_column(l, 8, 14, 18, cells::wall);
  draw_column(l, 18, 14, 18, cells::wall);
  draw_column(l, 29, 14, 18, cells::wall);
  draw_row(l, 16, 12, 14);
  draw_column(l, 13, 16, 18, cells::ladder);
  l.map.cell(12, 19, 0);
  l.map.object(10, 18, o::patroller);
  l.map.object(16, 18, o::gate);
  l.map.object(21, 18, o::fire_creature);
  l.map.object(26, 18, uint8_t(o::fire_creature + 1));
  l.map.object(12, 15, o::boulder);
  l.map.object(15, 18, o::boulder);
  l.map.object(12, 19, o::loose_block);
  scatter_scenery(l, design_id::cave_hollow, v);
  return l;
}

// The village square: sixteen houses in two rows, their fronts hiding the
// rooms; a captive walks the lower street, and each front it passes fades.
drawn_level draw_village_square(const variation& v, int) {
  constexpr int houses = 16, front_rows = 2;
  drawn_level l(level_rows + houses * (front_rows + 1) - 1);
  l.orders.time(scene_seconds);
  draw_frame(l);
  for (int street : {12, 18}) {
    draw_row(l, street + 1, 6, 31);
    l.map.cell(6, street, cells::wall).cell(31, street, cells::wall);
  }
  for (int k = 0; k < houses; ++k) {
    int x = 7 + 3 * (k % 8), street = k < 8 ? 12 : 18;
    draw_house_front(l, level_rows + k * (front_rows + 1), 2, front_rows, {k % 2});
    l.map.cell(x, street, cells::room).cell(x + 1, street, cells::room);
    l.map.object(x, street - 1, uint8_t(o::house + k));
  }
  strolling_captive(l, 8 + v.index % 8, 18);
  scatter_scenery(l, design_id::village_square, v);
  return l;
}

// The works: four tanks of the four liquids, their vents turned up, right,
// down and to rest, pouring through short pipes; a ghost floats into the
// falls and a pod lies under the first liquid.
drawn_level draw_pipe_works(const variation& v, int) {
  drawn_level l;
  l.orders.time(scene_seconds);
  draw_frame(l);
  draw_row(l, 19, 8, 29);
  const int row[4] = {9, 12, 15, 9};
  const int left[4] = {8, 8, 8, 20};
  for (int c = 0; c < 4; ++c) {
    int x = left[c], y = row[c];
    draw_row(l, y + 1, x, x + 2, cells::wall);
    l.map.object(x, y, uint8_t(o::tank + 4 * c + (v.index + c) % 4));
  }
  // Right, along row 9 and out at column 14.
  l.map.object(10, 9, uint8_t(o::vent + 2));
  for (int x = 11; x <= 13; ++x) l.map.cell(x, 9, uint8_t(cells::pipe + 0));
  // Up from row 12, then right along row 11 and out at column 16.
  l.map.object(10, 12, uint8_t(o::vent + 1));
  l.map.cell(10, 11, uint8_t(cells::pipe + 2));
  for (int x = 11; x <= 15; ++x) l.map.cell(x, 11, uint8_t(cells::pipe + 0));
  // Down from row 15 and out at row 17.
  l.map.object(10, 15, uint8_t(o::vent + 3));
  l.map.cell(10, 16, uint8_t(cells::pipe + 1));
  // At rest: this tank waits.
  l.map.object(22, 9, o::vent);
  l.map.cell(23, 9, uint8_t(cells::pipe + 0));
  l.map.object(14, 18, o::pod);
  l.map.object(22, 17, o::ghost);
  scatter_scenery(l, design_id::pipe_works, v);
  return l;
}

}  // namespace sample
