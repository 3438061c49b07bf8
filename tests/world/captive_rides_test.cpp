// A captive riding a real lift or real balloons: it is a rider exactly while
// it stands in the lift, and whatever ends its ride takes it off what
// carried it, so that nothing keeps pointing at it.
#include "world/captive.h"

#include "fixtures/order_writer.h"
#include "tests/kit/test_world.h"
#include "world/balloons.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/flame.h"
#include "world/lift.h"
#include "world/object_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

namespace {

using namespace world;
using kit::cell;

constexpr uint8_t ground = 1, wall = 2, lower_mark = 3, upper_mark = 4;
constexpr int shaft = 20, bottom = 21, top = 12;

// A floor along row 22, a lift at (20, 21) whose upper stop is (20, 12)
// over the open shaft, and a ledge right of the shaft's top.
struct lift_level : ::testing::Test {
  kit::test_world w;

  void SetUp() override {
    w.define(ground, cell_solid | cell_floor);
    w.define(wall, cell_solid | cell_floor);
    w.define(lower_mark, cell_lift_lower);
    w.define(upper_mark, cell_lift_upper);
  }
  lift& build(std::initializer_list<std::string_view> captive_block, bool wall_beside = false) {
    fixtures::jlev_writer m;
    m.row(bottom + 1, 1, 36, ground).row(top + 1, shaft + 1, 30, ground);
    m.cell(shaft, bottom, lower_mark).cell(shaft, top, upper_mark);
    if (wall_beside) m.cell(shaft + 1, bottom, wall);
    w.map(m);
    w.orders(fixtures::order_writer()
                 .block(lift_code, {0}, {"LiftMan"})
                 .block(captive_code, {0}, captive_block)
                 .text());
    return w.add<lift>(shaft, bottom);
  }
  static bool aboard(const lift& l, const game_object& o) {
    return std::find(l.riders, l.riders + l.rider_count, &o) != l.riders + l.rider_count;
  }
  // Every rider stands in the lift, and a captive is aboard exactly while
  // it counts itself in the lift.
  static void expect_riders_in_the_lift(const lift& l, const captive& c, int tick) {
    for (int i = 0; i < l.rider_count; ++i)
      ASSERT_EQ(kit::test_world::cell_of(*l.riders[i]), kit::test_world::cell_of(l)) << "tick " << tick;
    ASSERT_EQ(aboard(l, c), c.in_lift != 0) << "tick " << tick;
  }
};

// The captive boards, and when its block walks it on it steps off the lift
// first: it is never carried while standing beside the shaft.
TEST_F(lift_level, ACaptiveWalkingOnStepsOffTheLiftFirst) {
  lift& l = build({"Walk 2", "Walk 2", "Walk 1"});
  captive& c = w.add<captive>(18, bottom, 0);
  bool boarded = false;
  for (int t = 0; t < 1500; ++t) {
    w.tick();
    boarded |= c.in_lift != 0;
    expect_riders_in_the_lift(l, c, t);
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(boarded);
  EXPECT_EQ(w.cell_of(c), (cell{22, bottom}));
  EXPECT_EQ(c.in_lift, 0);
  EXPECT_EQ(l.rider_count, 0);
}

// Aboard, it rides up and down with the lift and never falls into the open
// shaft below the upper stop.
TEST_F(lift_level, ACaptiveAboardRidesWithTheLiftAndNeverFallsOut) {
  lift& l = build({"Walk 2", "Walk 2", "Walk 1", "<Pause 50", ">"});   // then it pauses for good
  captive& c = w.add<captive>(18, bottom, 0);
  ASSERT_LT(w.run_until([&] { return c.in_lift != 0; }, 200), 200);
  bool at_top = false;
  for (int t = 0; t < 800; ++t) {
    w.tick();
    expect_riders_in_the_lift(l, c, t);
    if (HasFatalFailure()) return;
    ASSERT_EQ(w.cell_of(c), w.cell_of(l)) << t;
    at_top |= l.cell_y == top && !c.moving;
  }
  EXPECT_TRUE(at_top);
  EXPECT_EQ(c.in_lift, 1);
}

// Hit while it goes in, or deleted while aboard, it leaves the riders.
TEST_F(lift_level, ACaptiveHitOrDeletedAboardIsNoRiderAnyMore) {
  for (bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "deleted" : "hit");
    lift& l = build({"Walk 1", "Pause 30000"});
    captive& c = w.add<captive>(shaft, bottom, 0);
    w.tick();
    ASSERT_TRUE(aboard(l, c));
    if (deleted) {
      w.run(30);   // fully inside: no hit reaches it
      EXPECT_EQ(w.send(c, msg_hit, hit_throw), 0);
      remove_man(&c);
    } else {
      EXPECT_EQ(w.send(c, msg_hit, hit_throw), 1);
      EXPECT_EQ(c.in_lift, 0);
    }
    EXPECT_EQ(l.rider_count, 0);
    w.run(300);   // the lift waits for a rider and reads none
    EXPECT_EQ(l.rider_count, 0);
    clear_men();
    clear_class_lists();
  }
}

// ---- balloons

struct balloon_ride : ::testing::Test {
  kit::test_world w;
  static constexpr int x = 10, row = 19;

  void SetUp() override {
    w.define(ground, cell_solid | cell_floor);
    w.map(fixtures::jlev_writer().row(row + 1, 1, 36, ground));
  }
  // A captive under a balloon, whose block takes it and rises straight up.
  captive& rider_under(balloons*& b) {
    w.orders(fixtures::order_writer().block(captive_code, {0}, {"Baloon", "Baloon"}).text());
    b = &w.add<balloons>(x, row - 1, 1);
    return w.add<captive>(x, row, 0);
  }
  static int bunches() { return int(kit::test_world::objects_of_kind(kind_balloons).size()); }
};

// Burned by a flame in its way or thrown, it lets go before it leaves: the
// balloon rises on empty and leaves the level with no rider to tell.
TEST_F(balloon_ride, ACaptiveKilledWhileRidingLetsGoFirst) {
  for (bool burned : {true, false}) {
    SCOPED_TRACE(burned ? "burned" : "thrown");
    balloons* bunch = nullptr;
    if (burned) w.add<flame>(x, row - 3);
    captive& c = rider_under(bunch);
    balloons& b = *bunch;
    w.tick();
    ASSERT_EQ(b.rider, &c);
    if (burned) {
      w.run_until([&] { return c.state == captive_burning; }, 100);
    } else {
      w.run(30);
      EXPECT_EQ(w.send(c, msg_hit, hit_throw), 1);
    }
    EXPECT_EQ(b.rider, nullptr);
    EXPECT_EQ(c.balloons_held, nullptr);
    w.run_until([&] { return bunches() == 0 && kit::test_world::slot_of(c) < 0; }, 1500);
    EXPECT_EQ(bunches(), 0);
    EXPECT_LT(kit::test_world::slot_of(c), 0);
    clear_men();
    clear_class_lists();
  }
}

TEST_F(balloon_ride, ACaptiveDeletedWhileRidingLeavesTheBalloonEmpty) {
  balloons* bunch = nullptr;
  captive& c = rider_under(bunch);
  balloons& b = *bunch;
  w.run(30);
  ASSERT_EQ(b.rider, &c);
  remove_man(&c);
  EXPECT_EQ(b.rider, nullptr);
  w.run_until([&] { return bunches() == 0; }, 1500);
  EXPECT_EQ(bunches(), 0);
}

// ---- the burning row

struct burning : ::testing::Test {
  kit::test_world w;
  void SetUp() override {
    w.define(ground, cell_solid | cell_floor);
    w.map(fixtures::jlev_writer().row(11, 1, 36, ground));
  }
};

// Whatever it was doing, a burning captive burns in the row of the way it
// faces for the whole of the animation.
TEST_F(burning, ACaptiveBurnsFacingItsWayWhateverItWasDoing) {
  struct { const char* what; uint8_t last; uint8_t direction; int first; } cases[] = {
      {"walking left", step_left, 1, 567},     {"walking right", step_right, 0, 577},
      {"falling", fall, 1, 567},               {"pausing facing left", captive_pause, 0, 567},
      {"pausing facing right", captive_pause, 1, 577},
      {"climbing up", step_up, 1, 567},        {"climbing down", step_down, 0, 577},
      {"pushing left", walk_left, 1, 567},     {"pushing right", walk_right, 0, 577},
      {"pulling a lever", captive_pull, 1, 567}, {"pulling it back", captive_pull_back, 0, 577},
      {"riding, facing left", pushed_up, 0, 567}, {"pushing in place, facing right", idle, 1, 577},
      {"going in", shade_in, 1, 567},          {"coming out", shade_out, 0, 577},
  };
  for (auto k : cases) {
    SCOPED_TRACE(k.what);
    clear_men();
    auto& c = w.add<captive>(10, 10, 0);
    c.last_state = k.last;
    c.direction = k.direction;
    EXPECT_EQ(w.send(c, msg_hit, hit_burn), 1);
    ASSERT_NE(c.anim, nullptr);
    EXPECT_EQ(c.anim->first, k.first);
    int ticks = w.run_until([&] { return kit::test_world::slot_of(c) < 0; }, 100);
    EXPECT_EQ(ticks, 26);   // ten frames at 0.4 (26214) a tick
  }
}

}  // namespace
