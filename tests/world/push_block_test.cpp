// Push blocks: pushed a cell at a time, falling, crushing, riding transports,
// and always keeping the map's codes of the cells they hold.
#include "world/push_block.h"

#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/ladder.h"
#include "world/level_map.h"

#include <gtest/gtest.h>

namespace {

using namespace world;
using kit::cell;

constexpr uint8_t wall = 1;
constexpr uint8_t decor = 7;         // an empty cell code that must survive
constexpr uint8_t soft = 8;          // no-crush cell a block falls through
constexpr uint8_t ladder_code = 9;
constexpr uint8_t transport_code = 251;
constexpr int floor_row = 12, row = 11;
constexpr int block_mask = 300 + 24;   // group 3 of the headless scene

struct push_block_test : ::testing::Test {
  kit::test_world w;
  void SetUp() override {
    w.map(fixtures::jlev_writer().row(floor_row, 0, 36, wall).cell(10, row, decor).cell(11, row, decor));
    w.define(wall, cell_solid | cell_floor);
    w.define(decor, 0);
    w.define(soft, cell_no_crush);
    w.define(ladder_code, cell_ladder | cell_floor);
    w.occupation_flags(0);
  }
  static uint8_t code(int x, int y) { return cell_code_at(current_map, x, y); }
  static void put(int x, int y, uint8_t c) { set_cell_code(current_map, x, y, c); }
  push_block& block(int x = 10, int y = row) { return w.add<push_block>(x, y); }
  void settle(game_object& o) { w.run_until([&] { return !o.moving; }); }
};

TEST_F(push_block_test, RestsOnItsCellAsCode253KeepingTheCodeItCovers) {
  push_block& b = block();
  EXPECT_EQ(b.kind, kind_push_block);
  EXPECT_EQ(b.depth, 8);
  EXPECT_EQ(pushable_list.count, 1);
  EXPECT_EQ(pushable_list.at(0), &b);
  EXPECT_EQ(code(10, row), push_block_rest_code);
  EXPECT_EQ(b.under, decor);
  EXPECT_EQ(w.send(b, msg_query, query_push_block_under), decor);
  EXPECT_EQ(w.sprite_of(b).mask, block_mask);
  w.run(5);
  EXPECT_EQ(b.moving, 0);
  EXPECT_EQ(code(10, row), push_block_rest_code);
}

TEST_F(push_block_test, APlayerPushMovesOneCellAndPutsTheLeftCodeBack) {
  push_block& b = block();
  EXPECT_EQ(w.send(b, msg_nudge, 1), 1);
  EXPECT_EQ(b.state, step_right);
  EXPECT_EQ(w.cell_of(b), (cell{11, row}));
  EXPECT_EQ(code(11, row), push_block_moving_code);
  EXPECT_EQ(code(10, row), push_block_rest_code);   // held until the step ends
  EXPECT_EQ(w.samples().count(sample_movecell), 1);
  int ticks = w.run_until([&] { return !b.moving; });
  EXPECT_EQ(ticks, 20);   // 20 pixels at 1.0
  EXPECT_EQ(code(10, row), decor);
  EXPECT_EQ(code(11, row), push_block_rest_code);
  EXPECT_EQ(b.under, decor);

  EXPECT_EQ(w.send(b, msg_nudge, -1), 1);
  EXPECT_EQ(b.push_direction, -1);
  settle(b);
  EXPECT_EQ(w.cell_of(b), (cell{10, row}));
  EXPECT_EQ(code(11, row), decor);
  EXPECT_EQ(code(10, row), push_block_rest_code);
}

TEST_F(push_block_test, NudgeWithAnotherArgumentSetsTheStepSpeed) {
  push_block& b = block();
  EXPECT_EQ(w.send(b, msg_nudge, 0x20000), 0);
  EXPECT_EQ(b.speed, 0x20000);
  EXPECT_EQ(b.moving, 0);
  w.send(b, msg_nudge, 1);
  EXPECT_EQ(w.run_until([&] { return !b.moving; }), 10);
}

TEST_F(push_block_test, PushesIntoSolidCellsOrAgainstBlockingObjectsAreRefused) {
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
    auto& b = w2.add<push_block>(10, row);
    if (c.blocker >= 0) {
      auto& o = w2.add<kit::test_object>(11, row);
      intptr_t answer = c.blocker;
      o.on_message = [answer](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
        return type == msg_query && arg == query_blocks_move ? answer : 0;
      };
    }
    EXPECT_EQ(w2.send(b, msg_nudge, 1), c.result) << c.what;
    EXPECT_EQ(b.moving != 0, c.result == 1) << c.what;
    EXPECT_EQ(cell_code_at(current_map, 11, row), c.result ? push_block_moving_code : 20) << c.what;
  }
}

TEST_F(push_block_test, ABlockOnTheMoveTakesNoSecondStep) {
  push_block& b = block();
  w.send(b, msg_nudge, 1);
  w.run(5);
  EXPECT_EQ(w.send(b, msg_nudge, 1), 0);
  EXPECT_EQ(w.cell_of(b), (cell{11, row}));
  settle(b);
  EXPECT_EQ(code(10, row), decor);
  EXPECT_EQ(code(12, row), 0);
}

TEST_F(push_block_test, PushedOverAnEdgeItFallsWithSoundAndLandsWithAnother) {
  w.map(fixtures::jlev_writer().row(floor_row, 0, 11, wall).row(floor_row + 2, 0, 36, wall).cell(12, row, decor));
  push_block& b = block(11, row);
  w.send(b, msg_nudge, 1);
  w.run(20);
  EXPECT_EQ(b.state, fall);
  EXPECT_EQ(b.moving, 1);
  EXPECT_EQ(w.samples().count(sample_sphere1), 1);
  EXPECT_EQ(code(11, row), 0);
  EXPECT_EQ(code(12, row), push_block_moving_code);   // still its cell until it drops in
  EXPECT_EQ(code(12, row + 1), push_block_moving_code);
  settle(b);
  EXPECT_EQ(w.cell_of(b), (cell{12, row + 2}));
  EXPECT_EQ(w.pixel_of(b).y, resting_y(row + 2));
  EXPECT_EQ(w.samples().count(sample_sphere), 1);
  EXPECT_EQ(code(12, row), decor);
  EXPECT_EQ(code(12, row + 1), 0);
  EXPECT_EQ(code(12, row + 2), push_block_rest_code);
  EXPECT_EQ(b.partner, 255);
}

TEST_F(push_block_test, ABlockWhoseFloorGoesFallsSilently) {
  push_block& b = block();
  w.map(fixtures::jlev_writer().row(floor_row + 3, 0, 36, wall));
  put(10, row, push_block_rest_code);
  w.tick();
  EXPECT_EQ(b.state, fall);
  settle(b);
  EXPECT_EQ(w.samples().count(sample_sphere1), 0);
  EXPECT_EQ(w.samples().count(sample_sphere), 1);
  EXPECT_EQ(w.cell_of(b), (cell{10, floor_row + 2}));
  EXPECT_EQ(code(10, row), decor);   // the code it covered at the start
  for (int y = row + 1; y < floor_row + 2; ++y) EXPECT_EQ(code(10, y), 0) << y;
}

TEST_F(push_block_test, ALadderBelowIsNoFloor) {
  push_block& b = block();
  put(10, floor_row, ladder_code);
  w.tick();
  EXPECT_EQ(b.state, fall);
  EXPECT_EQ(code(10, floor_row), push_block_moving_code);
  EXPECT_EQ(b.under, ladder_code);
}

TEST_F(push_block_test, FallingThroughANoCrushCellLeavesCodeZeroThere) {
  // Solid no-crush cells are fallen through too.
  w.map(fixtures::jlev_writer().cell(10, row, decor).cell(10, row + 2, soft).cell(10, row + 3, soft).row(row + 4, 0, 36, wall));
  w.define(soft, cell_solid | cell_no_crush);
  push_block& b = block();
  w.tick();
  settle(b);
  EXPECT_EQ(w.cell_of(b), (cell{10, row + 3}));
  EXPECT_EQ(code(10, row), decor);
  EXPECT_EQ(code(10, row + 1), 0);
  EXPECT_EQ(code(10, row + 2), 0);
  EXPECT_EQ(code(10, row + 3), push_block_rest_code);
  EXPECT_EQ(b.under, 0);
}

TEST_F(push_block_test, FallingIntoRowTwentyThreeLeavesTheLevel) {
  w.map(fixtures::jlev_writer().cell(10, bottom_row, decor));
  push_block& b = block(10, 20);
  w.run_until([&] { return !b.active; }, 200);
  EXPECT_EQ(b.active, 0);
  EXPECT_EQ(b.kind, kind_inert);
  EXPECT_EQ(b.sprite, -1);
  EXPECT_EQ(code(10, bottom_row), decor);
  for (int y = 20; y < bottom_row; ++y) EXPECT_EQ(code(10, y), 0) << y;
  EXPECT_EQ(w.samples().count(sample_sphere), 0);
}

TEST_F(push_block_test, AFallingBlockCrushesACreatureUnderIt) {
  w.map(fixtures::jlev_writer().row(floor_row + 3, 0, 36, wall));
  auto& c = w.add<kit::recording<kit::test_creature>>(10, floor_row + 2, kind_deadly);
  push_block& b = block(10, row);
  w.run_until([&] { return !w.messages(&c).empty(); }, 200);
  ASSERT_FALSE(w.messages(&c).empty());
  kit::received first = w.messages(&c).front();
  EXPECT_EQ(first.type, msg_hit);
  EXPECT_EQ(first.arg, hit_crush);
  EXPECT_EQ(first.answer, 1);
  EXPECT_EQ(c.state, crushed);
  settle(b);
  EXPECT_EQ(w.cell_of(b), (cell{10, floor_row + 2}));
}

TEST_F(push_block_test, AFallingBlockSinksABoulderAndFallsIntoItsCell) {
  constexpr uint8_t boulder_code = 250, boulder_under = 6;
  w.map(fixtures::jlev_writer().cell(10, row + 2, boulder_code).row(row + 3, 0, 36, wall));
  w.define(boulder_code, cell_solid | cell_floor | cell_no_crush);
  auto& boulder = w.add<kit::test_object>(10, row + 2, kind_boulder);
  boulder.on_message = [](kit::test_object& o, uint8_t type, intptr_t arg) -> intptr_t {
    if (type != msg_hit || arg != hit_crush) return 0;
    set_cell_code(current_map, o.cell_x, o.cell_y, boulder_under);
    o.active = 0;
    return answer_boulder_gives_way;
  };
  push_block& b = block();
  w.tick();
  settle(b);
  EXPECT_EQ(w.cell_of(b), (cell{10, row + 2}));
  EXPECT_EQ(b.under, boulder_under);
  w.send(b, msg_nudge, 1);
  settle(b);
  EXPECT_EQ(code(10, row + 2), boulder_under);
}

TEST_F(push_block_test, MsgPushMovesAtTheGivenSpeedAndMayBeRenewedOnlyWhilePushed) {
  push_block& b = block();
  EXPECT_EQ(w.send(b, msg_push, 0x28000), 1);
  EXPECT_EQ(b.state, pushed_right);
  EXPECT_EQ(b.move_speed, 0x28000);
  EXPECT_EQ(b.push_direction, 1);
  EXPECT_EQ(code(10, row), decor);   // given back at once
  EXPECT_EQ(code(11, row), push_block_moving_code);
  w.run(4);
  EXPECT_EQ(w.send(b, msg_push, -0x10000), 1);
  EXPECT_EQ(b.state, pushed_left);
  EXPECT_EQ(b.moving, 1);
  EXPECT_EQ(w.cell_of(b), (cell{10, row}));
  EXPECT_EQ(code(11, row), decor);
  EXPECT_EQ(code(10, row), push_block_moving_code);
  settle(b);
  EXPECT_EQ(code(10, row), push_block_rest_code);
  EXPECT_EQ(w.pixel_of(b).x, resting_x(10));

  w.send(b, msg_nudge, 1);
  EXPECT_EQ(w.send(b, msg_push, 0x10000), 0);
  EXPECT_EQ(b.state, step_right);
}

TEST_F(push_block_test, AnswersItsQuestions) {
  push_block& b = block();
  struct { intptr_t q; intptr_t answer; } cases[] = {
      {query_blocks_move, 1}, {query_blocks_cell, 1}, {query_body, 1}, {query_opens_doors, 1},
          {query_sets_off, 1}, {query_snappable, 0}, {0, 0}, {query_push_block_under, decor},
  };
  for (const auto& c : cases) EXPECT_EQ(w.send(b, msg_query, c.q), c.answer) << c.q;

  put(10, row, 5);
  EXPECT_EQ(w.send(b, msg_query, query_push_block_reread), 1);
  EXPECT_EQ(b.under, 5);
  EXPECT_EQ(code(10, row), push_block_rest_code);
}

TEST_F(push_block_test, ALadderGrownThroughItsCellIsLeftBehind) {
  push_block& b = block();
  EXPECT_EQ(w.send(b, msg_query, query_ladder_under), 1);
  w.send(b, msg_nudge, 1);
  settle(b);
  EXPECT_EQ(code(10, row), ladder_cell_code);
}

TEST_F(push_block_test, OtherHitsGoToTheBase) {
  push_block& b = block();
  EXPECT_EQ(w.send(b, msg_hit, 0), 1);
  EXPECT_EQ(b.state, sink);
  push_block& gone = block(20, row);
  EXPECT_EQ(w.send(gone, msg_hit, hit_remove), 1);
  EXPECT_EQ(pushable_list.at(1), nullptr);
}

// Transports at (5, row) and (25, row) name each other as partners.
struct push_block_transport_test : push_block_test {
  void SetUp() override {
    push_block_test::SetUp();
    put(5, row, transport_code);
    put(25, row, transport_code);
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

TEST_F(push_block_transport_test, APushedBlockTeleportsTumblingAndSlidesOnTheSameWay) {
  struct { int from, dir, lands; } cases[] = {{4, 1, 26}, {6, -1, 24}};
  for (const auto& c : cases) {
    push_block& b = block(c.from, row);
    w.send(b, msg_nudge, c.dir);
    w.run(20);
    EXPECT_EQ(b.state, teleport);
    EXPECT_EQ(b.partner, 1);
    EXPECT_EQ(w.cell_of(b), (cell{25, row}));
    EXPECT_EQ(code(5, row), transport_code);
    EXPECT_EQ(code(c.from, row), 0);
    EXPECT_EQ(w.send(b, msg_query, query_blocks_cell), 0);
    w.tick();
    EXPECT_GE(w.sprite_of(b).mask, 400 + 643);
    EXPECT_LT(w.sprite_of(b).mask, 400 + 643 + 8);
    w.run_until([&] { return b.state != teleport; }, 200);
    EXPECT_EQ(w.sprite_of(b).mask, block_mask);
    EXPECT_EQ(b.state, c.dir > 0 ? step_right : step_left);
    settle(b);
    EXPECT_EQ(w.cell_of(b), (cell{c.lands, row}));
    EXPECT_EQ(code(25, row), transport_code);
    EXPECT_EQ(code(c.lands, row), push_block_rest_code);
    EXPECT_EQ(b.partner, 255);
    w.send(b, msg_hit, hit_remove);
    w.tick();
  }
}

TEST_F(push_block_transport_test, ABlockThatCannotSlideOnStaysOnTheFarTransport) {
  put(24, row, wall);
  put(26, row, wall);
  push_block& b = block(4, row);
  w.send(b, msg_nudge, 1);
  w.run(20 + 101 + 1);
  EXPECT_EQ(w.cell_of(b), (cell{25, row}));
  EXPECT_EQ(code(24, row), wall);
  EXPECT_EQ(code(26, row), wall);
  EXPECT_EQ(code(25, row), transport_code);   // a transport cell keeps its code under a flight
}

TEST_F(push_block_transport_test, ATransportWithoutPartnerKeepsTheBlock) {
  auto* t = static_cast<kit::test_object*>(transport_list.at(0));
  t->on_message = [](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
    return type == msg_query && arg == 0 ? -1 : 0;
  };
  push_block& b = block(4, row);
  w.send(b, msg_nudge, 1);
  settle(b);
  w.run(3);
  EXPECT_EQ(b.moving, 0);
  EXPECT_EQ(w.cell_of(b), (cell{5, row}));
  EXPECT_EQ(code(5, row), push_block_rest_code);
  EXPECT_EQ(b.under, transport_code);
}

}  // namespace
