// The player's balloon ride with real balloons: the take, steering, letting
// go with fire, the burst under a ceiling, the balloon leaving the top, and
// the player removed while it rides.
#include "tests/world/player_fixture.h"

#include "world/balloons.h"
#include "world/class_lists.h"
#include "world/object_table.h"

#include <gtest/gtest.h>

namespace {

using namespace player_kit;

struct player_balloons_test : player_test {
  // A player under a bunch of `count` balloons, facing the screen.
  player& under_balloons(int count = 1) {
    w.add<balloons>(col, row - 1, count);
    player& p = arrive();
    face_screen(p);
    return p;
  }
  // Fire takes the last balloon of the bunch above; answers it.
  balloons& take(player& p) {
    held[0] = control_fire;
    w.tick();
    held[0] = 0;
    EXPECT_EQ(p.state, ride_balloons);
    return *static_cast<balloons*>(p.balloons_held);
  }
  static int bunches() { return int(kit::test_world::objects_of_kind(kind_balloons).size()); }
};

TEST_F(player_balloons_test, TheTakenBalloonCarriesThePlayerAndLeavesTheRestOfTheBunch) {
  player& p = under_balloons(2);
  balloons& b = take(p);
  EXPECT_EQ(b.rider, &p);
  EXPECT_EQ(w.send(b, msg_raise, raise_rider), reinterpret_cast<intptr_t>(&p));
  EXPECT_EQ(player_progress.score[0], 30);
  EXPECT_EQ(bunches(), 2);   // one balloon stays on the cell
  for (int t = 0; t < 100; ++t) {
    w.tick();
    ASSERT_EQ(p.cell_y, b.cell_y + 1) << t;   // the player hangs under its balloon
    ASSERT_EQ(p.cell_x, b.cell_x) << t;
  }
  EXPECT_LE(p.cell_y, row - 4);
}

TEST_F(player_balloons_test, LeftOrRightDriftsUpAside) {
  for (int side : {-1, 1}) {
    SCOPED_TRACE(side);
    player& p = under_balloons();
    balloons& b = take(p);
    held[0] = side < 0 ? control_left : control_right;
    w.run_until([&] { return p.cell_x != col; }, 60);
    held[0] = 0;
    EXPECT_EQ(p.state, side < 0 ? balloons_left : balloons_right);
    EXPECT_EQ(p.cell_x, col + side);
    EXPECT_EQ(b.cell_x, col + side);
    EXPECT_EQ(p.cell_y, b.cell_y + 1);
    w.send(p, msg_hit, hit_remove);
    w.run_until([&] { return bunches() == 0; }, 1000);
  }
}

TEST_F(player_balloons_test, FireLetsGoAndTheEmptyBalloonRisesOutOfTheLevel) {
  player& p = under_balloons();
  balloons& b = take(p);
  w.run(30);
  held[0] = control_fire;
  w.run_until([&] { return p.balloons_held == nullptr; }, 30);
  held[0] = 0;
  EXPECT_EQ(p.balloons_held, nullptr);
  EXPECT_TRUE(p.state >= fall && p.state <= fall_3);
  EXPECT_EQ(b.rider, nullptr);
  w.run_until([&] { return bunches() == 0; }, 1000);
  EXPECT_EQ(bunches(), 0);
  EXPECT_EQ(balloons_list.count, 0);
  EXPECT_EQ(w.cell_of(p), (cell{col, row}));   // it fell back down and stands
  EXPECT_EQ(p.outcome, outcome_playing);
}

TEST_F(player_balloons_test, UnderACeilingTheBalloonHoversBurstsAndDropsThePlayer) {
  put(col, row - 4, wall);
  player& p = under_balloons();
  take(p);
  w.run_until([&] { return p.state == hover; }, 100);
  EXPECT_EQ(p.state, hover);
  EXPECT_EQ(p.cell_y, row - 2);
  w.run_until([&] { return p.balloons_held == nullptr; }, 100);
  EXPECT_TRUE(p.state >= fall && p.state <= fall_3);
  EXPECT_EQ(w.samples().count(sample_baloon), 1);
  w.run_until([&] { return bunches() == 0 && !p.moving; }, 200);
  EXPECT_EQ(bunches(), 0);
  EXPECT_EQ(w.cell_of(p), (cell{col, row}));
  EXPECT_EQ(p.outcome, outcome_playing);
}

// Let go under the top row, the player falls the height of the level.
TEST_F(player_balloons_test, ABalloonLeavingTheTopLetsThePlayerFall) {
  player& p = under_balloons();
  take(p);
  w.run_until([&] { return bunches() == 0; }, 1000);
  EXPECT_EQ(bunches(), 0);
  EXPECT_EQ(p.balloons_held, nullptr);
  EXPECT_LE(p.y >> 16, resting_y(1));   // let go just under the top row
  w.run_until([&] { return !p.active; }, 1000);
  EXPECT_EQ(w.cell_of(p), (cell{col, row}));
  EXPECT_EQ(p.outcome, outcome_dead);   // a deadly fall
}

TEST_F(player_balloons_test, APlayerRemovedWhileRidingLeavesTheBalloonEmpty) {
  player& p = under_balloons();
  balloons& b = take(p);
  w.run(30);
  w.send(p, msg_hit, hit_remove);
  EXPECT_EQ(b.rider, nullptr);
  EXPECT_EQ(player_list.at(0), nullptr);
  w.run_until([&] { return bunches() == 0; }, 1000);
  EXPECT_EQ(bunches(), 0);
}

}  // namespace
