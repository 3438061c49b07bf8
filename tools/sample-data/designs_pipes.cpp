// The fifth zone's play levels, with their pipes.
#include "tools/sample-data/designs_canvas.h"
#include "tools/sample-data/designs_drawers.h"

namespace sample {

namespace o = objects;

namespace {

// Pipe pieces: the code of piece p is cells::pipe + p.
enum pipe_piece : uint8_t { across = 0, upright = 1, down_right = 2, left_down = 3, right_up = 4, up_left = 5 };

void pipe(drawn_level& l, int x, int y, pipe_piece p) { l.map.cell(x, y, uint8_t(cells::pipe + p)); }

// A tank on a shelf high up at the left, its vent at rest, and a pipe from
// the vent along row 8 to column `outlet`, down and out into the open at
// row 11, where the liquid falls to whatever lies below.
void tank_and_pipe(drawn_level& l, uint8_t tank, int outlet) {
  draw_row(l, 9, 2, 6, cells::wall);
  l.map.object(3, 8, tank);
  l.map.object(5, 8, o::vent);
  for (int x = 6; x < outlet; ++x) pipe(l, x, 8, across);
  pipe(l, outlet, 8, left_down);
  pipe(l, outlet, 9, upright);
  pipe(l, outlet, 10, upright);
}

}  // namespace

// A flame bars the ground. The lever turns the vent: the liquid runs along
// the pipe and falls on the flame, which dies down, and the way is open to
// the caged captive and the exit. Any tank will do.
drawn_level draw_flood(const variation& v, int players) {
  drawn_level l;
  draw_frame(l);
  tank_and_pipe(l, uint8_t(o::tank + (v.index * 5) % 16), 21);
  l.map.cell(35, 21, cells::exit);

  place_players(l, players, 3, 21);
  l.map.object(5, 21, uint8_t(o::key + v.colour));
  l.map.object(8, 21, o::lever);
  l.map.object(8, 19, o::hand(v.index + 2, 3));
  l.map.object(21, 21, o::flame);

  l.orders.time(220 + v.extra_time);
  l.orders.block(scripts::lever, {0}, {"TurnVent 0 2"});
  caged_captive(l, v, 27, 21, 32);
  scatter_scenery(l, design_id::flood, v);
  return l;
}

// A ghost floats to and fro just above the ground between two hanging
// stones, and blows at whoever passes below. The lever turns the vent: the
// liquid of the first colour falls through the ghost's stretch, drowns the
// ghost as it floats into it and hatches the pod lying below, whose captive
// walks to its door; then the players pass.
drawn_level draw_pods(const variation& v, int players) {
  drawn_level l;
  draw_frame(l);
  tank_and_pipe(l, uint8_t(o::tank + v.index % 2), 24);
  l.map.cell(18, 20, cells::wall).cell(30, 20, cells::wall);
  l.map.cell(35, 21, cells::exit);

  place_players(l, players, 3, 21);
  l.map.object(8, 21, o::lever);
  l.map.object(8, 19, o::hand(v.index + 3, 3));
  l.map.object(24, 21, o::pod);
  l.map.object(26, 20, o::ghost);
  l.map.object(33, 21, o::exit_door);

  l.orders.time(240 + v.extra_time);
  l.orders.block(scripts::lever, {0}, {"TurnVent 0 2"});
  captive_to_door(l, 0, 24, 33);
  scatter_scenery(l, design_id::pods, v);
  return l;
}

}  // namespace sample
