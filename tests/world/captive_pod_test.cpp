// What only captive pods do (what they share with push blocks is in
// pushable_test.cpp): hatching into a captive that carries on the pod's block
// of the order list.
#include "world/captive_pod.h"

#include "fixtures/order_writer.h"
#include "tests/kit/test_world.h"
#include "world/captive.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/object_table.h"

#include <gtest/gtest.h>

namespace {

using namespace world;
using kit::cell;

constexpr uint8_t wall = 1;
// The pod is placed on a cell that already holds decor. Since 7 is neither empty nor a pod code,
// the tests can see it kept in the pod's under field and put back in the map when hatching frees
// the cell.
constexpr uint8_t decor = 7;
constexpr int floor_row = 12, row = 11;
constexpr int pod_mask = 500 + 181;   // group 5 of the headless scene

struct CaptivePod : ::testing::Test {
  kit::test_world w;
  void SetUp() override {
    w.map(fixtures::jlev_writer().row(floor_row, 0, 36, wall).cell(10, row, decor));
    w.define(wall, cell_solid | cell_floor);
    w.define(decor, 0);
    w.occupation_flags(0);
    w.orders(fixtures::order_writer().block(captive_code, {0}, {"Walk 1"}).text());
  }
  static uint8_t code(int x, int y) { return cell_code_at(current_map, x, y); }
  captive_pod& pod(int x = 10, int y = row) { return w.add<captive_pod>(x, y); }
};

TEST_F(CaptivePod, RestsAsCode253WithTheCaptivesBlock) {
  captive_pod& p = pod();
  EXPECT_EQ(p.kind, kind_captive_pod);
  EXPECT_EQ(p.depth, 8);
  EXPECT_EQ(pushable_list.count, 1);
  EXPECT_EQ(pushable_list.at(0), &p);
  EXPECT_EQ(code(10, row), captive_pod_rest_code);
  EXPECT_EQ(p.under, decor);
  EXPECT_EQ(w.sprite_of(p).mask, pod_mask);
  EXPECT_EQ(p.orders.found, 1);
  EXPECT_EQ(p.orders.code, captive_code);
  w.run(5);
  EXPECT_EQ(p.moving, 0);
  EXPECT_EQ(code(10, row), captive_pod_rest_code);
}

// The refused messages come first because the accepted one changes the pod for good: it turns
// inert at once, and even msg_wake is then answered with 0.
TEST_F(CaptivePod, OnlyLiquidOfTheFirstColourHatchesIt) {
  captive_pod& p = pod();
  EXPECT_EQ(w.send(p, msg_open, open_pod_liquid + 1), 0);
  EXPECT_EQ(w.send(p, msg_hit, hit_pipe_flow), 0);
  EXPECT_EQ(p.kind, kind_captive_pod);
  EXPECT_EQ(p.moving, 0);
  EXPECT_EQ(w.send(p, msg_open, open_pod_liquid), 1);
  EXPECT_EQ(p.kind, kind_inert);
  EXPECT_EQ(p.state, captive_pod_hatch);
  EXPECT_EQ(code(10, row), captive_pod_moving_code);
  EXPECT_EQ(w.send(p, msg_wake, 0), 0);   // already hatching
}

// Hatching takes 32 ticks in two halves. The map cell keeps the moving code through tick 15 and
// gets decor back on tick 16. The pod itself stays listed through tick 31 and gives way to the
// captive on tick 32.
TEST_F(CaptivePod, HatchingFreesTheCellHalfwayAndLeavesACaptiveRunningThePodsBlock) {
  captive_pod& p = pod();
  // Moving the cursor off the start of the block tells a handed-over cursor from a fresh lookup,
  // which would begin at block_start.
  p.orders.position = p.orders.block_start + 1;   // the pod's block read on a little
  // Copied by value now, because the pod is no longer in the object table when the captive's
  // cursor is compared.
  order_cursor handed = p.orders;
  w.send(p, msg_wake, 0);
  w.run(15);
  EXPECT_EQ(code(10, row), captive_pod_moving_code);
  EXPECT_EQ(w.sprite_of(p).mask, pod_mask + 7);
  w.run(1);
  EXPECT_EQ(code(10, row), decor);
  EXPECT_EQ(p.kind, kind_inert);
  int pod_slot = w.slot_of(p);
  w.run(15);
  EXPECT_EQ(w.objects_of_kind(kind_captive).size(), 0u);
  EXPECT_EQ(pushable_list.count, 1);
  w.run(1);
  auto captives = w.objects_of_kind(kind_captive);
  ASSERT_EQ(captives.size(), 1u);
  auto* c = static_cast<captive*>(captives[0]);
  EXPECT_EQ(w.cell_of(*c), (cell{10, row}));
  EXPECT_EQ(c->orders.block_start, handed.block_start);
  EXPECT_EQ(c->orders.position, handed.position);
  EXPECT_EQ(c->orders.code, captive_code);
  EXPECT_EQ(pushable_list.count, 0);
  EXPECT_NE(man_at(pod_slot), &p);
  EXPECT_EQ(w.objects_of_kind(kind_captive_pod).size(), 0u);
}

// The list closes a gap by moving its last entry, not by shifting. With first, second, third at 0,
// 1, 2, removing index 0 puts third at 0 and leaves second at 1, so an index into this list is not
// a lasting handle.
TEST_F(CaptivePod, LeavingThePushablesMovesTheLastEntryIntoItsPlace) {
  captive_pod& first = pod(10, row);
  captive_pod& second = pod(14, row);
  captive_pod& third = pod(18, row);
  w.send(first, msg_wake, 0);
  w.run(32);
  EXPECT_EQ(pushable_list.count, 2);
  EXPECT_EQ(pushable_list.at(0), &third);
  EXPECT_EQ(pushable_list.at(1), &second);
}

}  // namespace
