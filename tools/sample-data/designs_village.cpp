// The village's play levels.
#include "tools/sample-data/designs_canvas.h"
#include "tools/sample-data/designs_drawers.h"

namespace sample {

namespace o = objects;

namespace {

// Rooms along the street row from x0 to x1, those in `walls` reaching
// through the wall there.
void draw_rooms(drawn_level& l, int row, int x0, int x1, std::initializer_list<int> walls) {
  for (int x = x0; x <= x1; ++x) l.map.cell(x, row, cells::room);
  for (int x : walls) draw_column(l, x, row - 2, row), l.map.cell(x, row, cells::room_wall);
}

}  // namespace

// A street cut by walls: between the first two a patroller walks to and
// fro. The long house over that stretch lets the players in on one side and
// out on the other, through the walls and out of the patroller's reach; a
// second house leads through the last wall. A captive who lives in the long
// house walks out through both to the exit door; another waits caged.
drawn_level draw_safe_houses(const variation& v, int players) {
  constexpr int street = 21, first_front = 24, second_front = first_front + 4;
  drawn_level l(second_front + 3);
  draw_frame(l);
  draw_rooms(l, street, 10, 24, {12, 22});
  draw_rooms(l, street, 26, 28, {27});
  draw_house_front(l, first_front, 15, 3, {0, 14});
  draw_house_front(l, second_front, 3, 3, {0, 2});
  l.map.cell(35, street, cells::exit);

  place_players(l, players, 3, street);
  l.map.object(6, street, uint8_t(o::key + v.colour));
  l.map.object(10, street - 2, o::house);
  l.map.object(26, street - 2, uint8_t(o::house + 1));
  l.map.object(9, street - 3, o::hand(v.index, 3));
  l.map.object(17, street, o::patroller);
  l.map.object(19, street, o::captive_in_house);

  l.orders.time(220 + v.extra_time);
  l.orders.block(scripts::patroller, {0}, {"Walk 4"});
  l.orders.block(scripts::captive, {0},
                 {"<CanGo 2 1", "Walk 2", ">", "Walk 3", "Walk 2", "Walk 2", "Walk 1", "<CanGo 2 1", "Walk 2", ">", "Walk 3",
                  "<CellOut 0 0", "Walk 2", ">", "Walk 1", "Pause 200"});
  caged_captive(l, v, 30, street, 33, 1);
  scatter_scenery(l, design_id::safe_houses, v);
  return l;
}

// A wall splits the market. A block pushed onto the near transport is sent
// to the far one, slides off it into the pit beside it and fills it; the
// players follow, climb to the gallery and come back along it through a door
// that opens only for those coming from the right, to the caged captive and
// the exit. A patroller walks the yard behind its own wall.
drawn_level draw_market(const variation& v, int players) {
  drawn_level l;
  draw_frame(l);
  draw_column(l, 18, 6, 21);
  l.map.cell(21, 22, 0);
  draw_column(l, 24, 20, 21);
  draw_row(l, 15, 19, 36);
  l.map.cell(22, 15, 0);
  draw_column(l, 23, 15, 21, cells::ladder);
  l.map.cell(19, 14, cells::exit);

  place_players(l, players, 3, 21);
  l.map.object(7, 21, uint8_t(o::key + v.colour));
  l.map.object(12, 21, o::push_block);
  l.map.object(16, 21, o::transport);
  l.map.object(16, 19, o::hand(v.index + 1, 3));
  l.map.object(20, 21, o::transport);
  l.map.object(29, 21, o::patroller_b);
  l.map.object(22, 14, o::door_from_right);

  l.orders.time(220 + v.extra_time);
  l.orders.block(scripts::transport, {0}, {"Transport 1"});
  l.orders.block(scripts::patroller, {0}, {"Walk 4"});
  caged_captive(l, v, 21, 14, 20);
  scatter_scenery(l, design_id::market, v);
  return l;
}

}  // namespace sample
