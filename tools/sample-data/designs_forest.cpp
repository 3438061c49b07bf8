// The forest's play levels.
#include "tools/sample-data/designs_canvas.h"
#include "tools/sample-data/designs_drawers.h"

namespace sample {

namespace o = objects;

// A door opening only for those coming from the left bridges a pit on the
// way to a bunch of balloons below a high ledge; one balloon each carries
// the players up beside the ledge's wall, over its top, where they let go.
drawn_level draw_balloon_ledge(const variation& v, int players) {
  drawn_level l;
  draw_frame(l);
  l.map.cell(8, 22, 0);
  draw_column(l, 15, 13, 21);
  draw_row(l, 12, 15, 36);
  l.map.cell(35, 11, cells::exit);

  place_players(l, players, 3, 21);
  l.map.object(5, 21, uint8_t(o::key + v.colour));
  l.map.object(8, 21, o::door_from_left);
  l.map.object(12, 19, o::hand(v.index, 2));
  l.map.object(14, 20, uint8_t(o::balloons + players + v.index % (5 - players)));
  l.map.object(21, 21, o::snapper);
  l.orders.time(200 + v.extra_time);
  caged_captive(l, v, 24, 11, 32);
  scatter_scenery(l, design_id::balloon_ledge, v);
  return l;
}

// Two high platforms with a deadly drop between them; the bridge item found
// on the way lets the player charm a bridge across from the edge. Beyond, a
// lever turns a rotator's arms down into a bridge over a gap; a second
// rotator already lies flat across the next, and the captive waits caged.
drawn_level draw_bridge_builder(const variation& v, int players) {
  drawn_level l;
  draw_frame(l);
  draw_row(l, 16, 1, 11);
  draw_row(l, 16, 20, 36);
  for (int x : {22, 24, 26, 28}) l.map.cell(x, 16, 0);
  l.map.cell(12, 15, cells::charm_spot);
  l.map.cell(35, 15, cells::exit);

  place_players(l, players, 3, 15);
  l.map.object(6, 15, uint8_t(o::bonus + 3));
  l.map.object(9, 15, uint8_t(o::key + v.colour));
  l.map.object(11, 13, o::hand(v.index + 2, 3));
  l.map.object(15, 21, o::snapper);
  l.map.object(21, 15, o::lever);
  l.map.object(23, 16, o::rotator_upright);
  l.map.object(27, 16, o::rotator_flat);
  l.orders.time(200 + v.extra_time);
  l.orders.block(scripts::lever, {0}, {"Rotate 0 0"});
  caged_captive(l, v, 30, 15, 33);
  scatter_scenery(l, design_id::bridge_builder, v);
  return l;
}

}  // namespace sample
