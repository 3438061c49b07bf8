// Moving cells: a map cell sinks away, waits, comes back and sweeps what
// stands in its way, or holds down while something blocks it.
#include "world/moving_cell.h"

#include "tests/kit/headless_panel.h"
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/level_map.h"
#include "world/player.h"
#include "world/scene.h"

#include <gtest/gtest.h>

namespace {

using namespace world;
using kit::cell;

constexpr uint8_t wall = 1;
constexpr uint8_t brick = 5;   // the cell that moves
constexpr int cx = 10, cy = 12;
constexpr int shadow_first = 800;   // group 8 of the headless scene
// Expected `user` value of the cell's sprite for each depth from 0 to 15. Neighbouring depths
// often share a value, for example 14 and 15 both give 6, so `user` alone does not prove the
// depth.
constexpr uint8_t shade[16] = {0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 5, 6, 6};

// Puts one brick at (cx, cy) above a row of wall and enters two sprites in the map, the cell's own
// at (cx, cy) and the shadow one row lower. The map comes first because the sprite numbers are
// written into slots of `current_map`.
struct moving_cell_test : ::testing::Test {
  kit::test_world w;
  int cell_sprite = -1, shadow_sprite = -1;

  void SetUp() override {
    w.map(fixtures::jlev_writer().row(cy + 1, 0, 36, wall).cell(cx, cy, brick));
    w.define(wall, cell_solid | cell_floor);
    w.define(brick, cell_solid | cell_floor);
    cell_sprite = scene_geti();
    shadow_sprite = scene_geti();
    *sprite_slot_at(current_map, current_map.sprite_a, cx, cy) = static_cast<int16_t>(cell_sprite);
    *sprite_slot_at(current_map, current_map.sprite_shadow, cx, cy + 1) = static_cast<int16_t>(shadow_sprite);
  }
  // With `returns` 0 the cell sinks for good and the object goes away after 16 ticks; with 1 it
  // waits `delay` ticks and rises again.
  move_cell& make(int returns, int32_t delay = 0, uint8_t owner = no_owner) {
    return w.add<move_cell>(cx, cy, owner, returns, delay);
  }
  static uint8_t code() { return cell_code_at(current_map, cx, cy); }
  const sprite_record& drawn() { return w.scene().sprite(cell_sprite); }
  // Ticks until the cell's code is back, at most `limit`.
  int until_restored(int limit = 1000) { return w.run_until([] { return code() == brick; }, limit); }
};

TEST_F(moving_cell_test, SinksForGoodOverSixteenTicksDarkeningAndLeavesTheCellEmpty) {
  move_cell& m = make(0);
  EXPECT_EQ(m.kind, kind_moving_cell);
  EXPECT_EQ(w.cell_of(m), (cell{cx, cy}));
  EXPECT_EQ(m.saved_code, brick);
  // The code is taken out before the first tick. From here on `saved_code` holds what a later
  // return puts back.
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(m.sprite, cell_sprite);
  EXPECT_EQ(drawn().drawer, w.scene().drawer_slot(drawer_kind::pal_remap));
  EXPECT_NE(drawn().drawer, 0);
  EXPECT_EQ(w.samples().count(sample_movecell), 1);
  for (int t = 1; t <= 16; ++t) {
    w.tick();
    // The depth follows the tick number up to 15, and the sixteenth tick leaves the sprite at 15.
    int depth = t < 16 ? t : 15;
    EXPECT_EQ(drawn().user, shade[depth]) << t;
    int px = resting_x(cx), py = resting_y(cy);
    EXPECT_EQ(drawn().z, (612 - py + px - 2 * depth) * 16) << t;
    // The shift uses the even part of the depth: depths 4 and 5 both give 4 * 40 / 80 = 2 pixels,
    // and depth 15 ends at 7. The shadow also changes once every two depths, up to 800 + 7.
    EXPECT_EQ(drawn().x, px + (depth & ~1) * 40 / 80) << t;
    EXPECT_EQ(w.scene().sprite(shadow_sprite).mask, shadow_first + depth / 2) << t;
  }
  EXPECT_EQ(kit::test_world::object_count(), 0);
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(w.scene().allocated(cell_sprite));   // the map keeps its sprite
  w.run(100);
  EXPECT_EQ(code(), 0);
}

// Follows a full round trip: 16 ticks down, `delay` ticks of waiting in state 20, then 16 ticks up
// in state 22. With a delay of 5 the code is back after 16 + 5 + 6 = 27 ticks and the object is
// gone after 37.
TEST_F(moving_cell_test, ComesBackAfterItsDelayAndRestoresTheCell) {
  for (int32_t delay : {1, 5, 30}) {
    kit::test_world w2;
    w2.map(fixtures::jlev_writer().cell(cx, cy, brick));
    int slot = scene_geti();
    *sprite_slot_at(current_map, current_map.sprite_a, cx, cy) = static_cast<int16_t>(slot);
    auto& m = w2.add<move_cell>(cx, cy, no_owner, 1, delay);
    w2.run(16);
    EXPECT_EQ(m.state, 20) << delay;
    EXPECT_EQ(m.timer, delay) << delay;
    w2.run(delay);
    EXPECT_EQ(m.state, 22) << delay;
    EXPECT_EQ(w2.samples().count(sample_movecell), 2) << delay;
    EXPECT_EQ(w2.scene().sprite(slot).user, shade[14]) << delay;
    w2.run(5);
    EXPECT_EQ(code(), 0) << delay;
    // The code returns at the sixth rising tick, well before the sprite is level, so the cell
    // counts as present while it is still drawn moving.
    w2.tick();
    EXPECT_EQ(code(), brick) << delay;
    w2.run(9);
    EXPECT_EQ(kit::test_world::object_count(), 1) << delay;
    w2.tick();
    EXPECT_EQ(kit::test_world::object_count(), 0) << delay;
    // Once the object is gone the map's sprite must look untouched: plain drawer, no shade and no
    // sideways shift.
    const sprite_record& r = w2.scene().sprite(slot);
    EXPECT_EQ(r.drawer, 0) << delay;
    EXPECT_EQ(r.user, 0) << delay;
    EXPECT_EQ(r.x, resting_x(cx)) << delay;
  }
}

// A nudge with argument 1 is accepted only in the wait; while sinking or rising it answers 0, and
// so does argument 2. The delay of 500 rules out that the wait ended by itself. The answer comes
// at once, but the state changes in the next tick.
TEST_F(moving_cell_test, BackCellRaisesAWaitingCellAtTheNextTickOnly) {
  move_cell& m = make(1, 500);
  EXPECT_EQ(w.send(m, msg_nudge, 1), 0);   // sinking
  w.run(16);
  EXPECT_EQ(w.send(m, msg_nudge, 2), 0);
  EXPECT_EQ(w.send(m, msg_nudge, 1), 1);
  w.tick();
  EXPECT_EQ(m.state, 22);
  EXPECT_EQ(w.send(m, msg_nudge, 1), 0);   // rising
  EXPECT_EQ(until_restored(), 6);
}

// When the wait of 10 ends, the key answers the blocking query and the cell goes to state 3
// instead of rising.
TEST_F(moving_cell_test, AnObjectThatBlocksHoldsItDownSixtyTicksAtATime) {
  move_cell& m = make(1, 10);
  auto& key = w.add<kit::test_object>(cx, cy, kind_key);
  key.on_message = [](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
    return type == msg_query && arg == query_blocks_cell;
  };
  w.run(16 + 10);
  EXPECT_EQ(m.state, 3);
  EXPECT_EQ(m.timer, 60);
  // In state 3 `move_speed` is no speed: it holds the table slot of the object that blocks.
  EXPECT_EQ(m.move_speed, kit::test_world::slot_of(key));
  w.run(200);
  EXPECT_EQ(m.state, 3);
  // The timer is held at 60 while the key stays. A countdown restarted every 60 ticks would read
  // 40 here, as 200 = 3 * 60 + 20.
  EXPECT_EQ(m.timer, 60);
  kit::test_world::place(key, cx + 1, cy);
  // The 60 ticks run only after the key has left. They lead back to state 20, and rising starts
  // one tick later.
  w.run(60);
  EXPECT_EQ(m.state, 20);
  w.tick();
  EXPECT_EQ(m.state, 22);
  EXPECT_EQ(until_restored(), 6);
}

// A solid code, unlike a blocking object, does not lead to state 3. The cell stays in state 20 and
// rises in the first tick after the code is cleared, with no further 60 ticks.
TEST_F(moving_cell_test, ASolidCodeInTheEmptyGapKeepsItWaiting) {
  move_cell& m = make(1, 1);
  w.run(16);
  set_cell_code(current_map, cx, cy, wall);
  w.run(50);
  EXPECT_EQ(m.state, 20);
  set_cell_code(current_map, cx, cy, 0);
  w.tick();
  EXPECT_EQ(m.state, 22);
}

TEST_F(moving_cell_test, AFigureInTheGapIsSweptAwayAndADeadlyOneEarnsTheMaker) {
  struct {
    const char* what;
    uint8_t kind;
    uint8_t owner;
    // True where the maker is to get the points: the figure must be deadly and the owner a player.
    bool asked;
  } cases[] = {
      {"deadly, made by player two", kind_deadly, 1, true},
      {"deadly, made by a lever", kind_deadly, no_owner, false},
      {"captive, made by player one", kind_captive, 0, false},
  };
  for (const auto& c : cases) {
    kit::headless_panel panels;   // outlives the world, whose end deletes the players
    kit::test_world w2;
    w2.map(fixtures::jlev_writer().cell(cx, cy, brick));
    player_progress.players = 2;
    w2.add<player>(2, 2, 0);
    w2.add<player>(4, 2, 1);
    auto& m = w2.add<move_cell>(cx, cy, c.owner, 1, 1);
    auto& figure = w2.add<kit::recording<kit::test_creature>>(cx, cy, c.kind);
    // 16 ticks sinking, 1 waiting and 6 rising end exactly at the tick that puts the code back.
    // That is when the figure is hit, and the cell is still in state 22.
    w2.run(16 + 1 + 6);
    EXPECT_EQ(m.state, 22) << c.what;
    EXPECT_EQ(figure.state, sink) << c.what;
    EXPECT_EQ(code(), brick) << c.what;
    // Both scores are checked, so points given to the wrong player show up too. In the first case
    // player 1 has 60 and player 0 has none.
    for (int n : {0, 1}) EXPECT_EQ(player_progress.score[n], c.asked && n == c.owner ? 60 : 0) << c.what << n;
    auto hits = w2.messages(&figure);
    ASSERT_FALSE(hits.empty()) << c.what;
    EXPECT_EQ(hits.back().type, msg_hit) << c.what;
    EXPECT_EQ(hits.back().arg, 0) << c.what;
  }
}

TEST_F(moving_cell_test, SomethingThatBlocksAtTheSixthRisingTickSinksItAgain) {
  struct { const char* what; bool object; } cases[] = {{"a blocking object", true}, {"a solid code", false}};
  for (const auto& c : cases) {
    kit::test_world w2;
    w2.map(fixtures::jlev_writer().cell(cx, cy, brick));
    w2.define(wall, cell_solid);
    auto& m = w2.add<move_cell>(cx, cy, no_owner, 1, 1);
    // Stops one tick before the code would return. The blocker must appear only now, since one
    // present when the wait ended would have kept the cell from rising at all.
    w2.run(16 + 1 + 5);
    ASSERT_EQ(m.state, 22) << c.what;
    if (c.object) {
      auto& o = w2.add<kit::test_object>(cx, cy);
      o.on_message = [](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
        return type == msg_query && arg == query_blocks_cell;
      };
    } else {
      set_cell_code(current_map, cx, cy, wall);
    }
    w2.tick();
    EXPECT_EQ(m.state, 21) << c.what;
    // Sinking takes over at 6 instead of starting again at 0, so 10 more ticks complete the usual
    // 16. The next wait then lasts 60 ticks, not the delay of 1 given at the start.
    EXPECT_EQ(m.timer, 6) << c.what;
    EXPECT_EQ(m.return_delay, 60) << c.what;
    // Compared with brick and not with 0, because in the second case the wall code is in the cell.
    EXPECT_NE(code(), brick) << c.what;
    w2.run(10);
    EXPECT_EQ(m.state, 20) << c.what;
    EXPECT_EQ(m.timer, 60) << c.what;
  }
}

// The second object finds the cell already taken, so it takes no sprite, plays no sample and is
// gone after one tick. If it took over the cell it would save code 0, and the brick would be lost.
TEST_F(moving_cell_test, ASecondMovingCellOnTheSameCellRemovesItself) {
  move_cell& first = make(1, 100);
  move_cell& second = make(1, 5);
  EXPECT_EQ(second.state, idle);
  EXPECT_EQ(second.kind, kind_inert);
  EXPECT_EQ(second.sprite, -1);
  EXPECT_EQ(w.samples().count(sample_movecell), 1);
  w.tick();
  EXPECT_EQ(kit::test_world::object_count(), 1);
  EXPECT_EQ(first.saved_code, brick);
  // A cell sunk for good keeps its place too.
  kit::test_world w2;
  w2.map(fixtures::jlev_writer().cell(cx, cy, brick));
  auto& gone = w2.add<move_cell>(cx, cy, no_owner, 0, 0);
  EXPECT_EQ(w2.cell_of(gone), (cell{cx, cy}));
  EXPECT_EQ(w2.add<move_cell>(cx, cy, no_owner, 0, 0).state, idle);
}

// A moving cell answers 0 to these queries and to hits. Even `hit_remove`, which deletes an
// ordinary test object, leaves it in the table.
TEST_F(moving_cell_test, IsNeitherHitNorInTheWay) {
  move_cell& m = make(1, 100);
  for (intptr_t q : {query_blocks_move, query_blocks_cell, query_body, query_opens_doors})
    EXPECT_EQ(w.send(m, msg_query, q), 0) << q;
  EXPECT_EQ(w.send(m, msg_hit, hit_remove), 0);
  EXPECT_EQ(w.send(m, msg_hit, 0), 0);
  EXPECT_EQ(kit::test_world::object_count(), 1);
}

}  // namespace
