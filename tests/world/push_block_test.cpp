// What only push blocks do (what they share with captive pods is in
// pushable_test.cpp): a block falling onto a boulder sinks it and takes its cell.
#include "world/push_block.h"

#include "tests/kit/test_world.h"
#include "world/boulder.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"

#include <gtest/gtest.h>

namespace {

using namespace world;
using kit::cell;

constexpr uint8_t wall = 1;
constexpr uint8_t decor = 7;         // an empty cell code that must survive
constexpr int row = 11;

TEST(PushBlock, AFallingBlockSinksABoulderAndFallsIntoItsCell) {
  kit::test_world w;
  w.map(fixtures::jlev_writer().cell(10, row, decor).cell(10, row + 2, decor).row(row + 3, 0, 36, wall));
  w.define(wall, cell_solid | cell_floor);
  w.define(decor, 0);
  w.occupation_flags(0);
  // The block updates first: its own crush meets the boulder.
  auto& b = w.add<push_block>(10, row);
  auto& stone = w.add<boulder>(10, row + 2);
  w.run_until([&] { return !b.moving && b.state == fall; }, 300);
  EXPECT_EQ(stone.state, sink);
  EXPECT_EQ(stone.kind, kind_inert);
  EXPECT_EQ(w.cell_of(b), (cell{10, row + 2}));
  EXPECT_EQ(b.under, decor);   // read again once the boulder gave its cell back
  EXPECT_EQ(cell_code_at(current_map, 10, row + 2), push_block_rest_code);
  w.send(b, msg_nudge, 1);
  w.run_until([&] { return !b.moving; });
  EXPECT_EQ(cell_code_at(current_map, 10, row + 2), decor);
}

}  // namespace
