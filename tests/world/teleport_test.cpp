/*
 * Checks the teleport state, which flies an object from the transport on its cell to the one its
 * partner index names. The world lists its transports in a fixed order, so index 0 is cell 5,10
 * and index 1 is cell 25,10. A test sets partner before set_state, because entering the state
 * already uses it; ticks then carry the flight until moving falls to 0.
 */
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"

#include <gtest/gtest.h>

namespace {

using namespace world;
using kit::cell;

// Two transports (cells 5,10 and 25,10) on transport cells of code 251.
struct teleport_world : kit::test_world {
  teleport_world() {
    map(fixtures::jlev_writer().cell(5, 10, 251).cell(25, 10, 251));
    occupation_flags(0);
    a = &add<kit::test_object>(5, 10);
    b = &add<kit::test_object>(25, 10);
    transport_list.add(a);
    transport_list.add(b);
  }
  game_object* a;
  game_object* b;
};

TEST(Teleport, FliesToThePartnerInASpiralOf101Ticks) {
  teleport_world w;
  auto& o = w.add<kit::test_object>(5, 10);
  o.partner = 1;
  set_state(o, teleport);
  EXPECT_EQ(o.state, teleport);
  EXPECT_EQ(o.source, 0);
  // The object counts as being in the destination cell at once; its pixel position takes the whole
  // flight to get there.
  EXPECT_EQ(w.cell_of(o), (cell{25, 10}));
  EXPECT_EQ(w.samples().count(sample_teleport), 1);
  EXPECT_EQ(w.send(o, msg_query, query_blocks_move), 0);   // every query answers 0 in flight
  int widest = 0;
  int ticks = w.run_until([&] {
    // y holds pixels in its upper 16 bits. Both cells are in row 10, so any distance from that
    // row's resting y comes from the spiral.
    int off = (o.y >> 16) - resting_y(10);
    widest = std::max(widest, off < 0 ? -off : off);
    return !o.moving;
  });
  EXPECT_EQ(ticks, 101);
  EXPECT_GE(widest, 28);
  EXPECT_LE(widest, 33);
  EXPECT_EQ(w.pixel_of(o), (cell{resting_x(25), resting_y(10)}));
  EXPECT_EQ(w.send(o, msg_query, query_blocks_move), 1);
}

TEST(Teleport, FliesBackWhenTheDestinationIsNoTransportCellAnyMore) {
  teleport_world w;
  auto& o = w.add<kit::test_object>(5, 10);
  o.partner = 1;
  set_state(o, teleport);
  // Changed in mid-flight, so the landing on tick 101 finds no transport cell. The state is then
  // entered again with source and partner exchanged.
  set_cell_code(current_map, 25, 10, 0);
  w.run(101);
  EXPECT_EQ(o.state, teleport);
  EXPECT_EQ(o.moving, 1);
  EXPECT_EQ(w.cell_of(o), (cell{5, 10}));
  EXPECT_EQ(o.partner, 0);
  EXPECT_EQ(o.source, 1);
  w.run_until([&] { return !o.moving; });
  EXPECT_EQ(w.pixel_of(o), (cell{resting_x(5), resting_y(10)}));
}

TEST(Teleport, IsEnteredOnlyFromATransportWithAPartner) {
  teleport_world w;
  auto& off = w.add<kit::test_object>(7, 10);
  off.partner = 1;
  set_state(off, teleport);   // no transport on its cell
  EXPECT_EQ(off.moving, 0);
  EXPECT_EQ(w.cell_of(off), (cell{7, 10}));
  auto& lonely = w.add<kit::test_object>(5, 10);
  // The list has entries 0 and 1, so 2 is the first index past its end and 255 the largest a
  // uint8_t holds.
  for (uint8_t partner : {uint8_t{2}, uint8_t{255}}) {
    lonely.partner = partner;
    set_state(lonely, teleport);
    EXPECT_EQ(lonely.moving, 0);
  }
  w.send(*w.b, msg_hit, hit_remove);   // a deleted transport leaves its entry empty
  lonely.partner = 1;
  set_state(lonely, teleport);
  EXPECT_EQ(lonely.moving, 0);
  EXPECT_EQ(transport_list.at(1), nullptr);
}

}  // namespace
