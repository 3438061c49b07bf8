// The castle's play levels.
#include "tools/sample-data/designs_drawers.h"

#include "tools/sample-data/designs_canvas.h"

namespace sample {

namespace o = objects;

// The ground, an upper platform on row 14 from column 20, and in column 19
// a lift that waits at the top until the lever beside the start calls it.
// The key on the way opens the cage of a captive up there, who then walks to
// its door; the players leave at the platform's far end.
drawn_level draw_first_gate(const variation& v, int players) {
  drawn_level l;
  draw_frame(l);
  draw_row(l, 14, 20, 36);
  l.map.cell(19, 21, cells::lower_stop).cell(19, 14, cells::shaft).cell(19, 13, cells::upper_stop);
  l.map.cell(35, 13, cells::exit);

  place_players(l, players, 3, 21);
  l.map.object(8, 21, uint8_t(o::key + v.colour));
  l.map.object(12, 21, o::lever);
  l.map.object(12, 19, o::hand(v.index, 3));
  l.map.object(19, 13, o::lift);
  l.map.object(23, 13, uint8_t(o::bonus + v.index % 3));

  l.orders.time(180 + v.extra_time);
  l.orders.block(scripts::lift, {0}, {"LiftMan"});
  l.orders.block(scripts::lever, {0}, {"MoveLift 0"});
  caged_captive(l, v, 26, 13, 33);
  scatter_scenery(l, design_id::first_gate, v);
  return l;
}

// A pit in the ground before a closed heavy door, with a switch at its
// bottom: the block pushed into the pit holds the switch down, keeps the door
// open and fills the pit to walk over. A ladder grows up to the platform of
// the caged captive and the exit.
drawn_level draw_portcullis(const variation& v, int players) {
  drawn_level l;
  draw_frame(l);
  l.map.cell(10, 22, 0);
  draw_row(l, 17, 21, 36);
  draw_row(l, 17, 15, 19);
  l.map.cell(35, 16, cells::exit);

  place_players(l, players, 3, 21);
  l.map.object(6, 21, o::push_block);
  l.map.object(10, 22, o::switcher);
  l.map.object(14, 21, o::heavy_door);
  l.map.object(17, 21, uint8_t(o::key + v.colour));
  l.map.object(20, 21, uint8_t(o::growing_ladder + 4));
  l.map.object(16, 16, o::decoration);
  l.map.object(18, 16, o::heavy_door_open);
  l.map.object(10, 19, o::hand(v.index + 1, 3));

  l.orders.time(200 + v.extra_time);
  l.orders.block(scripts::switcher, {0}, {"HeavyDoor 0", "Nop"});
  caged_captive(l, v, 27, 16, 33);
  scatter_scenery(l, design_id::portcullis, v);
  return l;
}

}  // namespace sample
