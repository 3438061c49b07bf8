/*
 * Puts single patrollers into a small walled room and checks their state, sprite, map cell and
 * messages after a set number of ticks. The plain cases leave the choice of way to the patroller;
 * the scripted ones load a block of order words first. The player list, the progress and both
 * patrol memories are globals, so patrol_world resets them before a test uses them. A test that
 * changes the room edits the level writer, reloads the map and then adds its objects, in that
 * order.
 */
#include "world/patroller.h"

#include "fixtures/order_writer.h"
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/level_state.h"
#include "world/motion.h"
#include "world/player.h"
#include "world/samples.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace world;
using kit::cell;

constexpr int group4 = 400;   // first mask of group 4 in the kit's scene
// Codes the room's cells are built from. A wall is solid and carries the floor flag too, so a row
// of it can be walked on.
constexpr uint8_t wall = 1, rungs = 2, floor_code = 3;
// One bit for each way out of a cell, as the memories store them; opt_l | opt_r is 5.
constexpr uint8_t opt_l = 1, opt_u = 2, opt_r = 4;

using figure = kit::recording<kit::test_creature>;

// A room whose floor is row 11: walls at columns 3 and 12 of row 10, the
// patrollers walk columns 4-11 of row 10.
struct patrol_world {
  kit::test_world w;
  fixtures::jlev_writer level;
  int players_listed = 0;
  explicit patrol_world(uint32_t seed = 1) : w(seed) {
    w.define(wall, cell_solid | cell_floor);
    w.define(rungs, cell_ladder);
    w.define(floor_code, cell_floor);
    level.row(11, 0, 36, wall).cell(3, 10, wall).cell(12, 10, wall);
    w.map(level);
    player_list.clear();
    player_progress = player_progress_t();
    player_progress.players = 2;
    patrol_turns = patrol_memory();
    patrol_drops = patrol_memory();
  }
  ~patrol_world() {
    player_list.clear();
    player_progress = player_progress_t();
  }
  // Maps the edited level again. Called after the changes to level and before objects are added,
  // so that they start on the new cells.
  void reload() { w.map(level); }
  // A kind-1 figure in the player list that stands still.
  figure& player(int x, int y) {
    auto& p = w.add<figure>(x, y, kind_player);
    p.on_update = [](kit::test_creature&) { return true; };
    // The first figure enters at index 0, the next at 1.
    player_list.enter(players_listed++, &p);
    return p;
  }
  // A gate that records what it is handed.
  figure& gate() {
    auto& g = w.add<figure>(20, 2, kind_gate);
    g.on_update = [](kit::test_creature&) { return true; };
    g.on_message = [](kit::test_creature&, uint8_t, intptr_t) -> intptr_t { return 0; };
    gate_list.add(&g);
    return g;
  }
  // Counts the nudges whose argument is the patroller's own address, which is how a gate is handed
  // a patroller. Nudges with other arguments, such as 1, are left out.
  int handed(const figure& g, const patroller& p) const {
    int n = 0;
    for (const kit::received& r : w.messages(&g))
      n += r.type == msg_nudge && r.arg == reinterpret_cast<intptr_t>(&p);
    return n;
  }
};

// ---- placing

TEST(Patroller, IsPlacedDeadlyWithItsVariantsFirstSprite) {
  // The expected masks are 457 for variant 0 and 1427 for variant 1.
  for (auto [variant, first] : {std::pair{0, 57}, std::pair{1, 1027}}) {
    SCOPED_TRACE(variant);
    patrol_world pw;
    auto& p = pw.w.add<patroller>(6, 10, variant);
    EXPECT_EQ(pw.w.cell_of(p), (cell{6, 10}));
    EXPECT_EQ(pw.w.sprite_of(p).mask, group4 + first);
    EXPECT_EQ(p.kind, kind_deadly);
    // Positions and speeds have 16 fraction bits, so 0xC000 is three quarters of a pixel a tick.
    EXPECT_EQ(p.speed, 0xC000);
    EXPECT_EQ(p.variant, variant);
  }
}

TEST(Patroller, AnswersQueriesAsAKillerByTouch) {
  patrol_world pw;
  auto& p = pw.w.add<patroller>(6, 10, 0);
  struct query_case { intptr_t arg; intptr_t answer; };
  // Of these questions only query_blocks_cell gets a 0: the patroller blocks a move without
  // counting as a blocked cell.
  for (query_case c : {query_case{200, 2}, {query_blocks_move, 1}, {query_blocks_cell, 0}, {query_body, 1},
                       {query_opens_doors, 1}, {query_sets_off, 1}, {query_snappable, 1}}) {
    SCOPED_TRACE(c.arg);
    EXPECT_EQ(pw.w.send(p, msg_query, c.arg), c.answer);
  }
  // The kind is still deadly here, so the depth alone turns the answer about its body to 0.
  p.depth = -1;
  EXPECT_EQ(pw.w.send(p, msg_query, query_body), 0);
  p.kind = kind_inert;
  EXPECT_EQ(pw.w.send(p, msg_query, query_snappable), 0);
}

// ---- walking

TEST(Patroller, WalksItsCorridorToBothEndsAndNeverLeavesIt) {
  patrol_world pw;
  auto& p = pw.w.add<patroller>(6, 10, 0);
  std::set<int> columns;
  for (int t = 0; t < 2000; ++t) {
    pw.w.tick();
    ASSERT_EQ(p.cell_y, 10) << t;
    ASSERT_GE(p.cell_x, 4) << t;
    ASSERT_LE(p.cell_x, 11) << t;
    columns.insert(p.cell_x);
  }
  // Columns 4 to 11 are eight. With the bounds checked on each tick, a size of 8 means that every
  // one of them was reached.
  EXPECT_EQ(columns.size(), 8u);
}

TEST(Patroller, ChasesThePlayerAtAJunction) {
  // A ladder at column 8 leads up from row 10; the patroller arrives from the left.
  struct chase_case { int player_x, player_y; uint8_t step; };
  // From (8, 10) the player at (8, 2) is straight up the ladder, and the one at (11, 10) is along
  // the row to the right.
  for (chase_case c : {chase_case{8, 2, step_up}, chase_case{11, 10, step_right}}) {
    SCOPED_TRACE(c.player_y);
    patrol_world pw;
    pw.level.cell(8, 10, rungs).cell(8, 9, rungs);
    pw.reload();
    pw.player(c.player_x, c.player_y);
    auto& p = pw.w.add<patroller>(8, 10, 0);
    // Stands for having just walked in from the left, so the very next tick has to choose a way at
    // the junction.
    p.last_state = step_right;
    pw.w.tick();
    EXPECT_EQ(p.state, c.step);
    // The memories start empty, so the first choice lands in record 0, with the bit of the way
    // taken.
    EXPECT_EQ(patrol_turns.records[0].bits, c.step == step_up ? opt_u : opt_r);
  }
}

TEST(Patroller, AtAJunctionItAvoidsItsLastTurnAndTurnsBackWhenOneWayRemains) {
  patrol_world pw;
  pw.level.cell(8, 10, rungs).cell(8, 9, rungs);
  pw.reload();
  pw.player(8, 2);
  // The memory says that it went up here last time. Up is therefore ruled out although the player
  // is straight above, which leaves right as the one way ahead, and the patroller turns back to
  // the left.
  patrol_turns.write(8, 10, opt_u);
  auto& p = pw.w.add<patroller>(8, 10, 0);
  p.last_state = step_right;
  pw.w.tick();
  EXPECT_EQ(p.state, step_left);
  // Record 0 holds the entry written by hand, so the new choice goes into the next one.
  EXPECT_EQ(patrol_turns.records[1].bits, opt_l);
}

TEST(Patroller, AfterAFallItTakesTheWayTowardsThePlayer) {
  for (auto [player_x, step] : {std::pair{4, step_left}, std::pair{11, step_right}}) {
    SCOPED_TRACE(player_x);
    patrol_world pw;
    pw.player(player_x, 10);
    auto& p = pw.w.add<patroller>(7, 10, 0);
    // A falling state as the last one makes the next tick choose as after a landing. The player is
    // in the same row, at column 4 to the left of column 7 or at 11 to the right.
    p.last_state = fall_2;
    pw.w.tick();
    EXPECT_EQ(p.state, step);
  }
}

TEST(Patroller, AfterAFallWithNoWayTowardsThePlayerItTakesEitherWay) {
  // Open to the left and down a ladder; the player is up to the right.
  std::set<int> steps;
  // The choice is random, so several seeds are tried. Each must give left or down, and both must
  // turn up at least once among the twelve.
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    patrol_world pw(seed);
    // The wall at column 8 shuts the right side, and the ladder set into the floor at (7, 11)
    // opens the way down.
    pw.level.cell(8, 10, wall).cell(7, 11, rungs);
    pw.reload();
    pw.player(11, 2);
    auto& p = pw.w.add<patroller>(7, 10, 0);
    p.last_state = fall_3;
    pw.w.tick();
    ASSERT_TRUE(p.state == step_left || p.state == step_down) << int(p.state);
    steps.insert(p.state);
  }
  EXPECT_EQ(steps.size(), 2u);
}

TEST(Patroller, RemembersAnEdgeAndDoesNotDropFromItTwice) {
  // No floor under column 5: walking left from column 6 drops off an edge.
  patrol_world pw;
  // Code 0 takes the floor away, so the step from column 6 to 5 leads over an edge.
  pw.level.cell(5, 11, 0);
  pw.reload();
  auto& p = pw.w.add<patroller>(6, 10, 0);
  p.last_state = step_left;
  pw.w.tick();
  EXPECT_EQ(p.state, step_left);   // first time: the one forward way
  // The record names the cell it left, column 6, and not the one without a floor.
  EXPECT_EQ(patrol_drops.records[0].cell_x, 6);
  EXPECT_EQ(patrol_drops.records[0].bits, opt_l);
  // Put back as it was before the first step. Clearing moving makes the next tick choose a way
  // again, and the same last state makes it arrive from the same side, so the memory is the one
  // difference.
  pw.w.place(p, 6, 10);
  p.moving = 0;
  p.last_state = step_left;
  pw.w.tick();
  EXPECT_EQ(p.state, step_right);  // the edge is known: it walks the other way
}

TEST(Patroller, ShutInItWaitsOnAMarkedCellWithoutCounting) {
  patrol_world pw;
  // Walls on both sides, floor below and no ladder: no way is open from column 6.
  pw.level.cell(5, 10, wall).cell(7, 10, wall);
  pw.reload();
  auto& p = pw.w.add<patroller>(6, 10, 0);
  pw.w.run(300);
  EXPECT_EQ(p.state, patroller_waiting);
  // 300 ticks are more than twice the 127 of a wait with an open way, so a timer still at 0 shows
  // that the count does not start while it is shut in.
  EXPECT_EQ(p.timer, 0);
  EXPECT_EQ(cell_code_at(current_map, 6, 10), 252);
}

TEST(Patroller, AWaitWithAnOpenWayLastsOneHundredTwentySevenTicks) {
  patrol_world pw;
  auto& p = pw.w.add<patroller>(6, 10, 0);
  // Sets up by hand what entering a wait leaves behind: the state and the marker code 252 on the
  // cell.
  set_state(p, patroller_waiting);
  set_cell_code(current_map, 6, 10, 252);
  pw.w.tick();
  // The first tick loads the count, the next 126 bring it near its end and one more ends it, so
  // the marker goes on tick 128 of this test.
  EXPECT_EQ(p.timer, 127);
  pw.w.run(126);
  EXPECT_EQ(p.state, patroller_waiting);
  EXPECT_EQ(cell_code_at(current_map, 6, 10), 252);
  pw.w.tick();
  EXPECT_EQ(cell_code_at(current_map, 6, 10), 0);
  EXPECT_EQ(p.moving, 0);
}

// ---- hits and gates

TEST(Patroller, StunnedItIsHarmlessThenRecoversAndGoesToAGate) {
  for (int variant : {0, 1}) {
    SCOPED_TRACE(variant);
    patrol_world pw;
    auto& g = pw.gate();
    auto& p = pw.w.add<patroller>(6, 10, variant);
    p.last_state = step_right;
    EXPECT_EQ(pw.w.send(p, msg_hit, 1), 0);
    EXPECT_EQ(p.kind, kind_inert);
    EXPECT_EQ(p.state, patroller_stunned);
    // The two variants have neighbouring sample numbers, so the variant is the offset.
    EXPECT_EQ(pw.w.samples().count(sample_bbfall + variant), 1);
    // The stun ends on tick 240: after 239 it still holds, and the single tick that follows starts
    // the recovery.
    pw.w.run(239);
    EXPECT_EQ(p.state, patroller_stunned);
    pw.w.tick();
    EXPECT_EQ(p.state, patroller_recovering);
    EXPECT_EQ(pw.handed(g, p), 0);
    // Hit 3 burns a patroller that is in play. Here it must change nothing, or the recovery would
    // be cut short before the gate gets it.
    EXPECT_EQ(pw.w.send(p, msg_hit, 3), 0);   // harmless and untouchable meanwhile
    EXPECT_EQ(p.state, patroller_recovering);
    int ticks = pw.w.run_until([&] { return !p.active; }, 200);
    EXPECT_EQ(ticks, 81);   // eight frames at a tenth of a frame a tick
    // The gate is told when the recovery ends, not when the hit lands; the count was still 0
    // above.
    EXPECT_EQ(pw.handed(g, p), 1);
    // -1 stands for no sprite: it has left the scene.
    EXPECT_EQ(p.sprite, -1);
  }
}

TEST(Patroller, AFlameBurnsItAndItGoesToAGate) {
  patrol_world pw;
  auto& g = pw.gate();
  auto& p = pw.w.add<patroller>(6, 10, 0);
  p.last_state = step_right;
  auto& flame = pw.w.add<kit::test_object>(6, 10, kind_deadly);
  flame.on_update = [](kit::test_object&) { return true; };
  // Answers 1 to question 200 and 0 to all else. It shares the patroller's cell, so one tick is
  // enough to set the patroller on fire.
  flame.on_message = [](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
    return type == msg_query && arg == 200 ? 1 : 0;
  };
  pw.w.tick();
  EXPECT_EQ(p.state, patroller_burning);
  EXPECT_EQ(p.kind, kind_inert);
  EXPECT_EQ(pw.w.samples().count(sample_fire), 1);
  // A burning patroller is handed over in the tick it catches fire, while it is still active. The
  // same count at the end shows that leaving the level does not hand it over again.
  EXPECT_EQ(pw.handed(g, p), 1);
  EXPECT_EQ(pw.w.sprite_of(p).mask, group4 + 556);
  int y0 = pw.w.pixel_of(p).y;
  pw.w.run_until([&] { return !p.active; }, 200);
  EXPECT_FALSE(p.active);
  // y grows downwards, so a larger value means that it sank while burning.
  EXPECT_GT(pw.w.pixel_of(p).y, y0);
  EXPECT_EQ(pw.handed(g, p), 1);
}

TEST(Patroller, FallingOutOfTheLevelHandsItToAGateOnce) {
  patrol_world pw;
  // Clears the floor row, so that nothing stops the fall.
  pw.level.row(11, 0, 36, 0);
  pw.reload();
  auto& g = pw.gate();
  auto& p = pw.w.add<patroller>(6, 20, 0);
  // The 500 is an upper limit; if it runs out, the check of active below fails.
  pw.w.run_until([&] { return !p.active; }, 500);
  EXPECT_FALSE(p.active);
  EXPECT_EQ(pw.handed(g, p), 1);
  EXPECT_EQ(p.kind, kind_inert);
}

TEST(Patroller, WithoutAGateAHitOneStaysOutOfPlay) {
  patrol_world pw;
  auto& p = pw.w.add<patroller>(6, 10, 0);
  pw.w.send(p, msg_hit, 4);
  EXPECT_EQ(p.state, fly_off);
  pw.w.run_until([&] { return !p.active; }, 500);
  EXPECT_FALSE(p.active);
  EXPECT_EQ(pw.w.send(p, msg_hit, 100), 0);
}

TEST(Patroller, AGateLetsItOutFadingAndDeadlyOnceTheFadeEnds) {
  patrol_world pw;
  auto& p = pw.w.add<patroller>(6, 10, 1);
  pw.w.send(p, msg_hit, hit_remove);
  // Brings it to where a gate would find it: removed by a hit and out of the level. Then cell_x
  // and x are set together, since both hold the same place, one in cells and one in fixed-point
  // pixels.
  leave_level(p);
  p.cell_x = 9;
  p.x = fix(resting_x(9));
  EXPECT_EQ(pw.w.send(p, msg_wake, 0), 0);
  EXPECT_TRUE(p.active);
  EXPECT_EQ(p.state, shade_out);
  // It must stay harmless while it fades in; the kind turns deadly when the shade has reached 0.
  EXPECT_EQ(p.kind, kind_inert);
  EXPECT_NE(p.sprite, -1);
  EXPECT_EQ(pw.w.pixel_of(p).x, resting_x(9));
  pw.w.run_until([&] { return p.kind == kind_deadly; }, 100);
  EXPECT_EQ(p.kind, kind_deadly);
  EXPECT_EQ(p.shade, 0);
}

TEST(Patroller, ANudgeOfOneBeatsForOneHundredEightTicks) {
  for (int variant : {0, 1}) {
    SCOPED_TRACE(variant);
    patrol_world pw;
    auto& p = pw.w.add<patroller>(6, 10, variant);
    EXPECT_EQ(pw.w.send(p, msg_nudge, 1), 1);
    EXPECT_EQ(p.state, patroller_beating);
    pw.w.run(107);
    EXPECT_EQ(p.state, patroller_beating);
    int rounds = pw.w.samples().count(sample_beat + variant);
    // Counted after 107 ticks: the second variant's beat sounds less often in the same time.
    EXPECT_EQ(rounds, variant ? 3 : 4);
    // Tick 108 ends the beating; with moving at 0 the patroller is free to choose its next step.
    pw.w.tick();
    EXPECT_EQ(p.moving, 0);
  }
}

// ---- memories

// They name cells of one map: a new level starts without them.
TEST(Patroller, ItsMemoriesEndWithTheLevel) {
  kit::test_world w;
  patrol_turns.write(3, 4, opt_l);
  patrol_turns.write(5, 6, opt_r);
  patrol_turns.write(7, 8, opt_u);
  patrol_drops.write(7, 8, opt_l | opt_r);
  // Both memories have been written to by now, so their cursors and records have something to
  // lose.
  reset_level_state();
  for (const patrol_memory* m : {&patrol_turns, &patrol_drops}) {
    EXPECT_EQ(m->cursor, 0);
    // The three values joined by | give 0 only if each of them is 0.
    for (const patrol_record& r : m->records) EXPECT_EQ(r.cell_x | r.cell_y | r.bits, 0);
  }
}

}  // namespace

namespace {

using namespace world;
using kit::cell;

// ---- scripts

struct script_world : patrol_world {
  // Builds the room with the default seed and then loads one block of orders under the patroller's
  // code. The tests add their patrollers after that.
  explicit script_world(std::initializer_list<std::string_view> body) {
    w.orders(fixtures::order_writer().block(patroller_code, {0}, body).text());
  }
};

TEST(ScriptedPatroller, AWordThatCannotActMarksItsCellAndWaitsBeforeTryingAgain) {
  // Walk 0 leads left. From column 4 that is into the wall at column 3, so the word cannot act.
  script_world sw({"Walk 0"});
  auto& p = sw.w.add<patroller>(4, 10, 0);
  sw.w.tick();
  EXPECT_EQ(p.state, patroller_waiting);
  EXPECT_EQ(cell_code_at(current_map, 4, 10), 252);
  EXPECT_EQ(p.timer, 127);   // the right side is open: the count starts at once
  sw.w.run(126);
  EXPECT_EQ(cell_code_at(current_map, 4, 10), 252);
  sw.w.tick();
  EXPECT_EQ(p.moving, 0);
  EXPECT_EQ(cell_code_at(current_map, 4, 10), 0);
  // The same word is read again once the wait is over, fails again and puts the marker back.
  sw.w.tick();
  EXPECT_EQ(p.state, patroller_waiting);
  EXPECT_EQ(cell_code_at(current_map, 4, 10), 252);
  EXPECT_EQ(sw.w.cell_of(p), (cell{4, 10}));
}

TEST(ScriptedPatroller, WalksItsWordsAndPausesWithItsIdleAnimation) {
  script_world sw({"Walk 2", "1", "Pause 30"});
  auto& p = sw.w.add<patroller>(5, 10, 0);
  sw.w.tick();
  EXPECT_EQ(p.state, step_right);
  sw.w.run_until([&] { return p.state == patroller_pause; }, 100);
  EXPECT_EQ(sw.w.cell_of(p), (cell{6, 10}));
  EXPECT_EQ(p.direction, 1);
  sw.w.run(10);
  EXPECT_EQ(sw.w.sprite_of(p).mask, group4 + 651 + 12 + 1);   // one step into the frame list
  // With the 10 ticks above this makes the 30 of the pause. The block then starts over with its
  // walk, and cell_x is already 7 while the step to that column is under way.
  sw.w.run(20);
  EXPECT_EQ(p.state, step_right);   // the block runs round
  EXPECT_EQ(p.cell_x, 7);
}

// However it is taken out of its wait, the marker goes from its cell.
TEST(ScriptedPatroller, EveryWayOutOfTheWaitClearsItsMarker) {
  struct { const char* what; uint8_t type; intptr_t arg; } cases[] = {
      {"stunned", msg_hit, 1},       {"burned", msg_hit, 3},         {"thrown", msg_hit, 4},
      {"sunk", msg_hit, 0},          {"crushed", msg_hit, hit_crush}, {"beating", msg_nudge, 1},
      {"pushed", msg_push, 0x8000},  {"let fall", msg_raise, 2},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.what);
    script_world sw({"Walk 0"});   // a wall at column 3 keeps it waiting
    auto& p = sw.w.add<patroller>(4, 10, 0);
    sw.w.tick();
    ASSERT_EQ(p.state, patroller_waiting);
    ASSERT_EQ(cell_code_at(current_map, 4, 10), 252);
    // No tick follows the message, so the handling of the message itself has to clear the marker;
    // a patroller that has left the cell could not be relied on to do it later.
    sw.w.send(p, c.type, c.arg);
    EXPECT_NE(p.state, patroller_waiting);
    EXPECT_EQ(cell_code_at(current_map, 4, 10), 0);
  }
}

// A block whose words only read on ends the reading after one pass: the
// patroller waits as after a word that cannot act.
TEST(ScriptedPatroller, ABlockWithoutAnActionEndsTheReadingAfterOnePass) {
  // Static because the report function is a lambda without captures, which can still reach it. It
  // outlives the test body, so it is cleared first.
  static std::vector<std::string> reports;
  reports.clear();
  order_report_fn before = set_order_report([](const char* t) { reports.push_back(t); });
  script_world sw({"1", "CanGo 0 1"});
  auto& p = sw.w.add<patroller>(5, 10, 0);
  sw.w.tick();
  EXPECT_EQ(p.state, patroller_waiting);
  EXPECT_EQ(cell_code_at(current_map, 5, 10), 252);
  // Running out of words that act is a normal end of the reading and is not reported as an error
  // in the orders.
  EXPECT_TRUE(reports.empty());
  set_order_report(before);
}

TEST(ScriptedPatroller, CanGoSkipsAWalkIntoAWall) {
  // The right side is a wall at column 12: the condition fails and skips the walk.
  for (auto [x, expected] : {std::pair<int, int>{10, step_right}, {11, patroller_waiting}}) {
    SCOPED_TRACE(x);
    script_world sw({"CanGo 2 1", "Walk 2", "Nop"});
    auto& p = sw.w.add<patroller>(x, 10, 0);
    sw.w.tick();
    EXPECT_EQ(p.state, expected);
  }
}

TEST(ScriptedPatroller, NeverGoesToAGate) {
  script_world sw({"Pause 1000"});
  // A gate is listed and could be found, so the count of 0 below comes from the patroller being
  // scripted. The same hit and no gate would prove nothing.
  auto& g = sw.gate();
  auto& p = sw.w.add<patroller>(5, 10, 0);
  sw.w.send(p, msg_hit, 4);
  sw.w.run_until([&] { return !p.active; }, 500);
  EXPECT_FALSE(p.active);
  EXPECT_EQ(sw.handed(g, p), 0);
}

}  // namespace

namespace {

using namespace world;

TEST(ScriptedPatroller, PushesABlockThatMovesAndPushesInPlaceAgainstOneThatCannot) {
  constexpr uint8_t crate = 4;
  // What the block replies to a nudge of 1 or -1: 1 if it can move that way, 0 if it cannot.
  for (intptr_t answer : {intptr_t{1}, intptr_t{0}}) {
    SCOPED_TRACE(answer);
    script_world sw({"Walk 2"});
    sw.w.define(crate, cell_solid | cell_blocks_push);
    sw.level.cell(7, 10, crate);
    sw.reload();
    auto& block = sw.w.add<kit::recording<kit::test_object>>(7, 10, kind_push_block);
    block.on_update = [](kit::test_object&) { return true; };
    block.on_message = [answer](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
      return type == msg_nudge && (arg == 1 || arg == -1) ? answer : 0;
    };
    pushable_list.add(&block);
    auto& p = sw.w.add<patroller>(6, 10, 0);
    sw.w.tick();
    std::vector<kit::received> got = sw.w.messages(&block);
    ASSERT_GE(got.size(), 1u);
    EXPECT_EQ(got[0].arg, 1);
    if (answer) {
      // Two messages in one tick: the first asks with the direction, the second pushes with a
      // speed.
      ASSERT_EQ(got.size(), 2u);
      EXPECT_EQ(got[1].arg, 0x6000);   // half its own speed
      EXPECT_EQ(p.state, walk_right);
      EXPECT_EQ(p.last_state, step_right);
      // The step starts in the same tick as the push, so the patroller already counts as being in
      // the block's old cell.
      EXPECT_EQ(p.cell_x, 7);
    } else {
      EXPECT_EQ(got.size(), 1u);
      EXPECT_EQ(p.state, idle);
      sw.w.run(9);
      EXPECT_EQ(p.cell_x, 6);
      EXPECT_GT(sw.w.messages(&block).size(), 2u);   // it keeps trying the same word
    }
  }
}

}  // namespace

namespace {

using namespace world;

TEST(Patroller, AtAFourWayJunctionItRarelyLeavesAVerticalChaseForASideways) {
  // Ladders up and down at column 8; the player is up one row and three to the right.
  int up = 0, right = 0;
  for (uint32_t seed = 1; seed <= 64; ++seed) {
    patrol_world pw(seed);
    pw.level.cell(8, 9, rungs).cell(8, 10, rungs).cell(8, 11, rungs);
    pw.reload();
    pw.player(11, 9);
    auto& p = pw.w.add<patroller>(8, 10, 0);
    p.last_state = step_right;
    pw.w.tick();
    ASSERT_TRUE(p.state == step_up || p.state == step_right) << int(p.state);
    (p.state == step_up ? up : right) += 1;
  }
  EXPECT_GT(right, 0);
  // With 64 seeds, up > 3 * right means that right comes up at most 15 times, and the check above
  // asks for at least one.
  EXPECT_GT(up, 3 * right);
}

}  // namespace
