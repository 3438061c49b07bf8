// Rotators: a pivot turning its two deadly arms a quarter turn on request,
// holding the swept cells while it turns and pushing or sinking pushables.
#include "world/rotator.h"

#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/boulder.h"
#include "world/push_block.h"

#include <gtest/gtest.h>

namespace {

using namespace world;
using kit::cell;
using target = kit::recording<kit::test_object>;

constexpr uint8_t wall = 1;
constexpr uint8_t decor = 7;        // an open cell code that must come back
constexpr uint8_t held = 254;
constexpr int group3 = 300;         // first mask of group 3 in the headless scene
constexpr int floor_row = 12;
constexpr int px = 10, py = 10;     // the pivot

struct Rotator : ::testing::Test {
  kit::test_world w;
  void SetUp() override {
    fixtures::jlev_writer map;
    map.row(floor_row, 0, 36, wall);
    for (int y = py - 2; y <= py + 1; ++y)
      for (int x = px - 2; x <= px + 2; ++x) map.cell(x, y, decor);
    w.map(map);
    w.define(wall, cell_solid | cell_floor);
    w.define(decor, 0);
    w.occupation_flags(0);
  }
  // A fresh level for the next case of a table.
  void restart() {
    clear_men();
    clear_class_lists();
    kit::message_log().clear();
    SetUp();
  }
  static uint8_t code(int x, int y) { return cell_code_at(current_map, x, y); }
  static void put(int x, int y, uint8_t c) { set_cell_code(current_map, x, y, c); }
  rotator& pivot(uint8_t orientation) {
    rotator& r = w.add<rotator>(px, py, orientation);
    w.tick();   // the arms take their cells
    return r;
  }
  // The integer sprite position of an arm relative to the pivot's resting spot.
  cell arm_offset(const game_object& arm) {
    const sprite_record& r = w.sprite_of(arm);
    return {r.x - resting_x(px), r.y - resting_y(py)};
  }
  void turn(rotator& r, intptr_t request) {
    ASSERT_EQ(w.send(r, msg_nudge, request), 1);
    w.run(16);
    ASSERT_EQ(r.moving, 0);
  }
};

TEST_F(Rotator, StandsWithItsArmsOnEitherSideHoldingTheirCells) {
  struct row {
    uint8_t orientation;
    cell first, second;
  };
  for (row c : {row{0, {px - 1, py}, {px + 1, py}}, row{1, {px, py - 1}, {px, py + 1}}}) {
    SCOPED_TRACE(c.orientation);
    restart();
    rotator& r = w.add<rotator>(px, py, c.orientation);
    EXPECT_EQ(rotator_list.at(0), &r);
    EXPECT_EQ(w.sprite_of(r).mask, group3 + 33 + 4 * c.orientation);
    EXPECT_EQ(code(px, py), held);
    // The arms were entered first, from their own constructors.
    EXPECT_LT(kit::test_world::slot_of(*r.arms[1]), kit::test_world::slot_of(r));
    for (int i = 0; i < 2; ++i) {
      rotator_arm& a = *r.arms[i];
      EXPECT_EQ(a.kind, kind_deadly);
      EXPECT_EQ(a.depth, 0);
      EXPECT_EQ(a.arm_orientation, c.orientation + 2 * i);
      EXPECT_EQ(w.sprite_of(a).mask, group3 + 41 + 4 * a.arm_orientation);
    }
    EXPECT_EQ(kit::test_world::cell_of(*r.arms[0]), c.first);
    EXPECT_EQ(kit::test_world::cell_of(*r.arms[1]), c.second);
    EXPECT_EQ(code(c.first.x, c.first.y), decor);
    w.tick();
    for (cell a : {c.first, c.second}) EXPECT_EQ(code(a.x, a.y), held);
    EXPECT_EQ(r.arms[0]->saved_cell, decor);
    EXPECT_EQ(r.arms[0]->moving, 0);
  }
}

TEST_F(Rotator, ArmsCannotBeHitAndAnswerHowTheyHarm) {
  rotator& r = pivot(0);
  rotator_arm& a = *r.arms[0];
  EXPECT_EQ(w.send(a, msg_hit, 0), 0);
  EXPECT_EQ(w.send(a, msg_hit, hit_remove), 0);
  EXPECT_TRUE(a.active);
  EXPECT_EQ(w.send(a, msg_query, 200), 3);
  for (intptr_t q : {query_blocks_move, query_blocks_cell}) EXPECT_EQ(w.send(a, msg_query, q), 1);
  for (intptr_t q : {query_body, query_opens_doors, query_sets_off, query_snappable})
    EXPECT_EQ(w.send(a, msg_query, q), 0);
}

TEST_F(Rotator, OnlyARotateRequestWhileAtRestTurnsIt) {
  rotator& r = pivot(0);
  EXPECT_EQ(w.send(r, msg_hit, 0), 0);
  EXPECT_EQ(w.send(r, msg_open, 0), 0);
  EXPECT_EQ(w.send(r, msg_nudge, 2), 0);
  EXPECT_EQ(w.send(r, msg_nudge, -1), 0);
  EXPECT_EQ(r.moving, 0);
  EXPECT_EQ(w.send(r, msg_nudge, 0), 1);
  EXPECT_EQ(r.state, rotator_turn_back);
  EXPECT_EQ(r.direction, -1);
  w.run(5);
  // A lever pulled twice quickly turns it once.
  EXPECT_EQ(w.send(r, msg_nudge, 0), 0);
  EXPECT_EQ(w.send(r, msg_nudge, 1), 0);
  w.run(11);
  EXPECT_EQ(r.moving, 0);
  EXPECT_EQ(r.orientation, 3);
  EXPECT_EQ(w.send(r, msg_nudge, 1), 1);
  EXPECT_EQ(r.state, rotator_turn_on);
  EXPECT_EQ(r.direction, 1);
}

TEST_F(Rotator, ATurnHoldsTheSweptCellsAndGivesThemBack) {
  rotator& r = pivot(0);
  rotator_arm &left = *r.arms[0], &right = *r.arms[1];
  ASSERT_EQ(w.send(r, msg_nudge, 0), 1);
  // Left arm sweeps down through (px-1, py+1), right arm up through (px+1, py-1).
  EXPECT_EQ(kit::test_world::cell_of(left), (cell{px, py + 1}));
  EXPECT_EQ(kit::test_world::cell_of(right), (cell{px, py - 1}));
  EXPECT_EQ(left.arm_orientation, arm_down);
  EXPECT_EQ(right.arm_orientation, arm_up);
  for (cell c : {cell{px - 1, py + 1}, cell{px, py + 1}, cell{px + 1, py - 1}, cell{px, py - 1}})
    EXPECT_EQ(code(c.x, c.y), held);
  w.run(3);
  EXPECT_EQ(code(px - 1, py), held);
  w.tick();   // a quarter in, the arms leave their first cells
  EXPECT_EQ(code(px - 1, py), decor);
  EXPECT_EQ(code(px + 1, py), decor);
  EXPECT_EQ(code(px - 1, py + 1), held);
  w.run(12);
  EXPECT_EQ(r.moving, 0);
  EXPECT_EQ(r.orientation, 3);
  EXPECT_EQ(code(px - 1, py + 1), decor);
  EXPECT_EQ(code(px + 1, py - 1), decor);
  EXPECT_EQ(code(px, py + 1), held);
  EXPECT_EQ(code(px, py - 1), held);
  EXPECT_EQ(left.saved_cell, decor);
  EXPECT_EQ(w.sprite_of(r).mask, group3 + 37);
  EXPECT_EQ(arm_offset(left), (cell{0, 24}));
  EXPECT_EQ(arm_offset(right), (cell{0, -24}));
  EXPECT_EQ(w.sprite_of(left).mask, group3 + 41 + 4 * arm_down);
  EXPECT_EQ(kit::test_world::pixel_of(left), (cell{resting_x(px), resting_y(py + 1)}));
}

TEST_F(Rotator, TheArmsFollowAnEllipseAboutThePivotFrameByFrame) {
  rotator& r = pivot(0);
  ASSERT_EQ(w.send(r, msg_nudge, 0), 1);
  struct row {
    int pivot_mask, left_mask, right_mask;
    cell left;
  };
  // Turning back from left/right: the left arm goes down, its frames run
  // backwards from the left one (41) through the last of the sixteen.
  const row rows[] = {{40, 56, 48, {-18, 9}}, {39, 55, 47, {-14, 17}}, {38, 54, 46, {-8, 22}}, {37, 53, 45, {0, 24}}};
  for (const row& c : rows) {
    w.run(4);
    EXPECT_EQ(w.sprite_of(r).mask, group3 + c.pivot_mask);
    EXPECT_EQ(w.sprite_of(*r.arms[0]).mask, group3 + c.left_mask);
    EXPECT_EQ(w.sprite_of(*r.arms[1]).mask, group3 + c.right_mask);
    EXPECT_EQ(arm_offset(*r.arms[0]), c.left);
    EXPECT_EQ(arm_offset(*r.arms[1]), (cell{-c.left.x, -c.left.y}));
    const sprite_record& s = w.sprite_of(*r.arms[0]);
    EXPECT_EQ(s.z, (s.x - s.y + 612) * 16);
  }
}

TEST_F(Rotator, ArmFramesStayInTheArmsSixteenWhenTurningFromDownToLeft) {
  rotator& r = pivot(1);
  ASSERT_EQ(w.send(r, msg_nudge, 1), 1);   // up arm to the right, down arm to the left
  rotator_arm& down = *r.arms[1];
  ASSERT_EQ(down.arm_orientation, arm_left);
  const int frames[] = {54, 55, 56, 41};
  for (int f : frames) {
    w.run(4);
    EXPECT_EQ(w.sprite_of(down).mask, group3 + f);
  }
  EXPECT_EQ(w.sprite_of(r).mask, group3 + 33);
  EXPECT_EQ(kit::test_world::cell_of(down), (cell{px - 1, py}));
}

TEST_F(Rotator, FourTurnsInOneSenseBringTheArmsBackExchangedTwice) {
  for (intptr_t request : {0, 1}) {
    SCOPED_TRACE(request);
    restart();
    rotator& r = pivot(0);
    rotator_arm* first = r.arms[0];
    const uint8_t after[2][4] = {{3, 2, 1, 0}, {1, 2, 3, 0}};
    for (int k = 0; k < 4; ++k) {
      turn(r, request);
      EXPECT_EQ(r.orientation, after[request][k]);
      // The first arm of the new orientation stands left or up.
      rotator_arm* lead = r.arms[(r.orientation >> 1) & 1];
      cell expect = (r.orientation & 1) ? cell{px, py - 1} : cell{px - 1, py};
      EXPECT_EQ(kit::test_world::cell_of(*lead), expect);
    }
    EXPECT_EQ(r.arms[0], first);
    EXPECT_EQ(kit::test_world::cell_of(*first), (cell{px - 1, py}));
    EXPECT_EQ(arm_offset(*first), (cell{-20, 0}));
    for (int x = px - 2; x <= px + 2; ++x)
      for (int y = py - 2; y <= py + 1; ++y) {
        bool arm_cell = (y == py && (x == px - 1 || x == px + 1)) || (x == px && y == py);
        EXPECT_EQ(code(x, y), arm_cell ? held : decor) << x << "," << y;
      }
  }
}

TEST_F(Rotator, ASolidCellInEitherSweepRefusesTheTurnForBothArms) {
  // Request 0 from left/right: corners (px-1, py+1), (px+1, py-1);
  // targets (px, py+1), (px, py-1).
  const cell blocked[] = {{px - 1, py + 1}, {px + 1, py - 1}, {px, py + 1}, {px, py - 1}};
  for (cell b : blocked) {
    SCOPED_TRACE(b.x * 100 + b.y);
    restart();
    put(b.x, b.y, wall);
    rotator& r = pivot(0);
    EXPECT_EQ(w.send(r, msg_nudge, 0), 0);
    EXPECT_EQ(r.moving, 0);
    EXPECT_EQ(kit::test_world::cell_of(*r.arms[0]), (cell{px - 1, py}));
    EXPECT_EQ(kit::test_world::cell_of(*r.arms[1]), (cell{px + 1, py}));
    EXPECT_EQ(code(b.x, b.y), wall);
    // The other sense sweeps the other cells.
    put(b.x, b.y, decor);
    EXPECT_EQ(w.send(r, msg_nudge, 0), 1);
  }
}

// A push block in a swept corner or on a target cell, on shelves of floor in
// the pivot's row and the row below, is pushed aside away from the arm or,
// walled in, sinks; either way no cell is left marked as held by a block
// that is not there, and turning back finds the cells as they were.
struct RotatorSweep : Rotator {
  static constexpr uint8_t shelf = 8;
  struct row {
    const char* what;
    uint8_t orientation;
    intptr_t request;
    cell at;
    int lands;   // the column it is pushed to, -1 when it is not pushed
  };
  template <class T = push_block>
  void run(const row& c, bool walled, bool corner, uint8_t rest_code = push_block_rest_code) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(walled ? "walled" : "free");
    restart();
    w.define(shelf, cell_floor);
    for (int x = px - 3; x <= px + 3; ++x)
      for (int y : {py, py + 1}) put(x, y, x == px && y == py ? decor : shelf);
    const uint8_t covered = code(c.at.x, c.at.y);
    if (walled && c.lands >= 0) put(c.lands, c.at.y, wall);
    T& b = w.add<T>(c.at.x, c.at.y);
    rotator& r = pivot(c.orientation);
    ASSERT_EQ(w.send(r, msg_nudge, c.request), 1);
    if (c.lands >= 0) {
      EXPECT_EQ(b.state, walled ? sink : (c.lands < c.at.x ? step_left : step_right));
    }
    w.run_until([&] { return !r.moving && !b.moving; }, 200);
    if (walled) w.run_until([&] { return !b.active; }, 500);
    // A corner shows again what it showed; a target is held by the arm.
    EXPECT_EQ(code(c.at.x, c.at.y), corner ? covered : held);
    if (!walled) {
      EXPECT_EQ(kit::test_world::cell_of(b), (cell{c.lands, c.at.y}));
      EXPECT_EQ(code(c.lands, c.at.y), rest_code);
    } else {
      EXPECT_EQ(b.active, 0);
    }
    turn(r, 1 - c.request);
    w.run(30);
    for (int x = px - 3; x <= px + 3; ++x)
      for (int y = py - 2; y <= py + 1; ++y) {
        const bool block_cell = !walled && x == c.lands && y == c.at.y;
        EXPECT_EQ(code(x, y) == rest_code, block_cell) << x << "," << y;
      }
  }
};

TEST_F(RotatorSweep, APushBlockInEitherSweptCornerOfUprightArmsIsPushedAwayFromTheArm) {
  const row rows[] = {
      {"upper arm turning left", 1, 0, {px - 1, py - 1}, px - 2},
      {"lower arm turning right", 1, 0, {px + 1, py + 1}, px + 2},
      {"upper arm turning right", 1, 1, {px + 1, py - 1}, px + 2},
      {"lower arm turning left", 1, 1, {px - 1, py + 1}, px - 2},
  };
  for (const row& c : rows)
    for (bool walled : {false, true}) run(c, walled, true);
}

// A level arm does not push what stands in its corner: a quarter in, it is
// hit and sinks, the boulder giving its cell back itself.
TEST_F(RotatorSweep, APushableInTheCornerOfALevelArmSinksAQuarterIn) {
  const row rows[] = {
      {"left arm turning down", 0, 0, {px - 1, py + 1}, -1},
      {"right arm turning up", 0, 0, {px + 1, py - 1}, -1},
  };
  for (const row& c : rows) {
    run(c, true, true);
    run<boulder>(c, true, true, 248);
  }
}

TEST_F(RotatorSweep, APushBlockOnATargetCellIsPushedOnAcrossIt) {
  const row rows[] = {
      {"right arm turning up", 0, 0, {px, py - 1}, px - 1},
      {"left arm turning up", 0, 1, {px, py - 1}, px + 1},
      {"upper arm turning left", 1, 0, {px - 1, py}, px - 2},
      {"lower arm turning right", 1, 0, {px + 1, py}, px + 2},
      {"upper arm turning right", 1, 1, {px + 1, py}, px + 2},
      {"lower arm turning left", 1, 1, {px - 1, py}, px - 2},
  };
  for (const row& c : rows)
    for (bool walled : {false, true}) run(c, walled, false);
}

}  // namespace
