// The cave's play levels.
#include "tools/sample-data/designs_canvas.h"
#include "tools/sample-data/designs_drawers.h"

namespace sample {

namespace o = objects;

// An upper floor under a hatch in the ceiling, which the two levers on the
// floor, pulled one after the other, open ajar and then wide: the sphere it
// frees falls far enough to break the floor below it, the way down to a
// ledge and the ground. A loose block in the floor gives way behind the
// players on their way to the second lever.
drawn_level draw_sphere_pit(const variation& v, int players) {
  drawn_level l;
  draw_frame(l);
  draw_row(l, 4, 1, 36, cells::wall);
  draw_row(l, 14, 1, 36);
  l.map.cell(13, 14, 0);
  draw_row(l, 18, 15, 20);
  l.map.cell(35, 21, cells::exit);

  place_players(l, players, 3, 13);
  l.map.object(6, 13, uint8_t(o::key + v.colour));
  l.map.object(10, 13, o::lever);
  l.map.object(10, 11, o::hand(v.index + 1, 3));
  l.map.object(13, 14, o::loose_block);
  l.map.object(17, 5, o::sphere_hole);
  l.map.object(25, 13, o::lever);

  l.orders.time(220 + v.extra_time);
  l.orders.block(scripts::lever, {0, 1}, {"OpenHole 0 900"});
  l.orders.block(scripts::sphere_hole, {0}, {"Hand 17 12 3"});
  caged_captive(l, v, 28, 21, 32);
  scatter_scenery(l, design_id::sphere_pit, v);
  return l;
}

// A chasm between two high platforms and a floating isle at its near edge.
// The caged captive, once freed, walks to the lever beside it and pulls it
// while the players wait on the isle, which carries them across. Beyond, a
// lever opens the heavy door before the exit.
drawn_level draw_isle_crossing(const variation& v, int players) {
  drawn_level l;
  draw_frame(l);
  draw_row(l, 16, 1, 9);
  draw_row(l, 16, 20, 36);
  l.map.cell(35, 15, cells::exit);

  place_players(l, players, 2, 15);
  l.map.object(3, 15, uint8_t(o::key + v.colour));
  l.map.object(5, 16, uint8_t(o::padlock + v.colour));
  l.map.object(5, 15, o::captive);
  l.map.object(7, 15, o::lever);
  l.map.object(10, 16, o::isle);
  l.map.object(21, 15, o::lever);
  l.map.object(21, 13, o::hand(v.index + 3, 3));
  l.map.object(24, 15, o::heavy_door);

  l.orders.time(220 + v.extra_time);
  l.orders.block(scripts::lever, {0}, {"MoveIsle 0"});
  l.orders.block(scripts::lever, {1}, {"HeavyDoor 0"});
  l.orders.block(scripts::captive, {0}, {"<CellLever 0", "Walk 2", ">", "Pause 100", "PushLever", "Pause 30000"});
  scatter_scenery(l, design_id::isle_crossing, v);
  return l;
}

}  // namespace sample
