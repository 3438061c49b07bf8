// Captive pods: resting, stepping, crushing, and hatching into a captive that
// carries on the pod's block of the order list.
#include "world/captive_pod.h"

#include "fixtures/order_writer.h"
#include "tests/kit/fatal_trap.h"
#include "tests/kit/test_world.h"
#include "world/captive.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/object_table.h"
#include "world/samples.h"

#include <gtest/gtest.h>

namespace {

using namespace world;
using kit::cell;

constexpr uint8_t wall = 1;
constexpr uint8_t decor = 7;
constexpr int floor_row = 12, row = 11;
constexpr int pod_mask = 500 + 181;   // group 5 of the headless scene

struct captive_pod_test : ::testing::Test {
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

TEST_F(captive_pod_test, RestsAsCode253WithTheCaptivesBlock) {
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

TEST_F(captive_pod_test, OnlyLiquidOfTheFirstColourHatchesIt) {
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

TEST_F(captive_pod_test, HatchingFreesTheCellHalfwayAndLeavesACaptiveRunningThePodsBlock) {
  captive_pod& p = pod();
  p.orders.position = p.orders.block_start + 1;   // the pod's block read on a little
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

TEST_F(captive_pod_test, LeavingThePushablesMovesTheLastEntryIntoItsPlace) {
  captive_pod& first = pod(10, row);
  captive_pod& second = pod(14, row);
  captive_pod& third = pod(18, row);
  w.send(first, msg_wake, 0);
  w.run(32);
  EXPECT_EQ(pushable_list.count, 2);
  EXPECT_EQ(pushable_list.at(0), &third);
  EXPECT_EQ(pushable_list.at(1), &second);
}

TEST_F(captive_pod_test, StepRequestsIntoSolidCellsOrAgainstBlockersAreRefused) {
  struct {
    const char* what;
    uint32_t target_flags;
    int blocker;   // -1 none, else its answer to query_blocks_move
    intptr_t result;
  } cases[] = {
      {"free", 0, -1, 1},
      {"solid", cell_solid, -1, 0},
      {"solid transport cell", cell_solid | cell_transport, -1, 1},
      {"object that blocks", 0, 1, 0},
      {"object that lets through", 0, 0, 1},
  };
  for (const auto& c : cases) {
    kit::test_world w2;
    w2.map(fixtures::jlev_writer().row(floor_row, 0, 36, wall).cell(11, row, 20));
    w2.define(wall, cell_solid | cell_floor);
    w2.define(20, c.target_flags);
    w2.occupation_flags(0);
    auto& p = w2.add<captive_pod>(10, row);
    if (c.blocker >= 0) {
      auto& o = w2.add<kit::test_object>(11, row);
      intptr_t answer = c.blocker;
      o.on_message = [answer](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
        return type == msg_query && arg == query_blocks_move ? answer : 0;
      };
    }
    EXPECT_EQ(w2.send(p, msg_nudge, 1), c.result) << c.what;
    EXPECT_EQ(cell_code_at(current_map, 11, row), c.result ? captive_pod_moving_code : 20) << c.what;
    if (!c.result) continue;
    w2.run_until([&] { return !p.moving; });
    EXPECT_EQ(cell_code_at(current_map, 10, row), 0) << c.what;
    EXPECT_EQ(p.under, 20) << c.what;
  }
}

TEST_F(captive_pod_test, AFallingPodCrushesOnlyWhatIsNotAboveIt) {
  w.map(fixtures::jlev_writer().row(floor_row + 3, 0, 36, wall));
  auto& under = w.add<kit::recording<kit::test_creature>>(10, floor_row + 2, kind_deadly);
  captive_pod& p = pod(10, row);
  w.run_until([&] { return !w.messages(&under).empty(); }, 200);
  ASSERT_FALSE(w.messages(&under).empty());
  EXPECT_EQ(w.messages(&under).front().type, msg_hit);
  EXPECT_EQ(w.messages(&under).front().arg, hit_crush);
  w.run_until([&] { return !p.moving; });
  EXPECT_EQ(w.cell_of(p), (cell{10, floor_row + 2}));

  // A figure above a moving pod is left alone.
  auto& above = w.add<kit::recording<kit::test_creature>>(10, floor_row + 1, kind_deadly);
  above.y = p.y - 0x10000;
  p.moving = 1;
  p.state = step_right;
  p.contacts[0] = static_cast<uint16_t>(w.slot_of(above));
  p.contact_count = 1;
  p.update();
  EXPECT_TRUE(w.messages(&above).empty());
}

TEST_F(captive_pod_test, AnswersItsQuestionsAndTakesAStepSpeed) {
  captive_pod& p = pod();
  EXPECT_EQ(w.send(p, msg_query, query_body), 1);
  EXPECT_EQ(w.send(p, msg_query, 10001), decor);
  EXPECT_EQ(w.send(p, msg_query, 10500), 1);
  EXPECT_EQ(p.under, 249);
  EXPECT_EQ(w.send(p, msg_query, query_blocks_move), 1);
  EXPECT_EQ(w.send(p, msg_nudge, 0x20000), 0);
  EXPECT_EQ(p.speed, 0x20000);
  w.send(p, msg_nudge, 1);
  EXPECT_EQ(w.run_until([&] { return !p.moving; }), 10);
}

TEST_F(captive_pod_test, MoreThanSixteenPushablesIsALevelError) {
  for (int i = 0; i < 16; ++i) pod(2 + i, row);
  EXPECT_WORLD_FATAL(pod(20, row), "too many boulders and blocks in the level");
}

TEST_F(captive_pod_test, APushMovesItAndMayBeRenewedOnlyWhilePushed) {
  captive_pod& p = pod();
  EXPECT_EQ(w.send(p, msg_push, 0x10000), 1);
  EXPECT_EQ(p.state, pushed_right);
  EXPECT_EQ(p.push_direction, 1);
  EXPECT_EQ(w.cell_of(p), (cell{11, row}));
  EXPECT_EQ(code(10, row), decor);
  EXPECT_EQ(code(11, row), captive_pod_moving_code);
  w.run_until([&] { return !p.moving; });
  EXPECT_EQ(code(11, row), captive_pod_rest_code);
  w.send(p, msg_nudge, -1);
  EXPECT_EQ(w.send(p, msg_push, -0x10000), 0);   // stepping, not pushed
  EXPECT_EQ(p.state, step_left);
}

TEST_F(captive_pod_test, AFloorlessPodFallsAndLandsWithASound) {
  w.map(fixtures::jlev_writer().cell(10, row, decor).row(row + 3, 0, 36, wall));
  captive_pod& p = pod();
  w.tick();
  EXPECT_EQ(p.state, fall);
  EXPECT_EQ(code(10, row + 1), captive_pod_moving_code);
  w.run_until([&] { return !p.moving; });
  EXPECT_EQ(w.cell_of(p), (cell{10, row + 2}));
  EXPECT_EQ(code(10, row), decor);
  EXPECT_EQ(code(10, row + 1), 0);
  EXPECT_EQ(code(10, row + 2), captive_pod_rest_code);
  EXPECT_EQ(w.samples().count(sample_sphere), 1);
}

// Transports at (5, row) and (25, row) name each other as partners.
struct captive_pod_transport_test : captive_pod_test {
  static constexpr uint8_t transport_code = 251;
  void SetUp() override {
    captive_pod_test::SetUp();
    set_cell_code(current_map, 5, row, transport_code);
    set_cell_code(current_map, 25, row, transport_code);
    for (int i = 0; i < 2; ++i) {
      auto& t = w.add<kit::test_object>(i ? 25 : 5, row);
      uint8_t other = static_cast<uint8_t>(1 - i);
      t.on_message = [other](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
        return type == msg_query && arg == 0 ? other : 0;
      };
      transport_list.add(&t);
    }
  }
};

TEST_F(captive_pod_transport_test, ArrivingByTransportItStepsOffTheWayItCameElseBackElseStays) {
  struct {
    const char* what;
    int from, dir;
    bool wall_ahead, wall_behind;
    int lands;
  } cases[] = {
      {"on", 4, 1, false, false, 26},
      {"on leftwards", 6, -1, false, false, 24},
      {"back", 4, 1, true, false, 24},
      {"stays", 4, 1, true, true, 25},
  };
  for (const auto& c : cases) {
    set_cell_code(current_map, 24, row, 0);
    set_cell_code(current_map, 26, row, 0);
    if (c.wall_ahead) set_cell_code(current_map, 25 + c.dir, row, wall);
    if (c.wall_behind) set_cell_code(current_map, 25 - c.dir, row, wall);
    captive_pod& p = pod(c.from, row);
    w.send(p, msg_nudge, c.dir);
    w.run(20);
    EXPECT_EQ(p.state, teleport) << c.what;
    EXPECT_EQ(w.send(p, msg_query, query_blocks_cell), 0) << c.what;
    w.run_until([&] { return p.state != teleport; }, 200);
    w.run_until([&] { return !p.moving; });
    w.tick();
    EXPECT_EQ(w.cell_of(p), (cell{c.lands, row})) << c.what;
    EXPECT_EQ(code(25, row), transport_code) << c.what;   // kept under a flight too
    if (c.lands != 25) {
      EXPECT_EQ(w.sprite_of(p).mask, pod_mask) << c.what;
      EXPECT_EQ(code(c.lands, row), captive_pod_rest_code) << c.what;
    }
    w.send(p, msg_hit, hit_remove);
    w.tick();
    set_cell_code(current_map, 25, row, transport_code);
  }
}

}  // namespace
