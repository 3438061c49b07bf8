/*
 * Runs lifts in a small test world and checks how they find their stops, answer calls, carry
 * riders, play sounds and obey order scripts. The fixture lays out one column with an upper marker
 * on row 5 and a lower one on row 10; `make` places a lift there and spends the tick in which it
 * finds its stops. A test then sends messages or runs ticks and reads the lift's fields, while
 * stand-alone recorders log what riders are told and which samples play.
 */
#include "world/lift.h"

#include "fixtures/order_writer.h"
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/samples.h"
#include "world/scene.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <vector>

namespace {

using world::lift;

constexpr int column = 10;
constexpr int upper_row = 5, lower_row = 10;
constexpr uint8_t upper_mark = 2, lower_mark = 3, both_marks = 4, solid = 5;
constexpr int32_t speed = 0x20000;

// A sample player that knows which slots sound and records plays and stops.
struct voices {
  struct event {
    char what;   // 'p' play, 's' stop
    int slot;
    int volume;
    bool operator==(const event&) const = default;
  };
  std::vector<event> log;
  std::set<int> sounding;
  bool hold = false;   // keep what is played sounding
  world::sample_player player{this, play, playing, stop};
  // Declared after `player` so that the player is built before it is bound; the pointer returned
  // here is handed back in the destructor.
  const world::sample_player* before = world::bind_sample_player(&player);
  ~voices() { world::bind_sample_player(before); }

  int count(char what, int slot) const {
    int n = 0;
    for (const event& e : log) n += e.what == what && e.slot == slot;
    return n;
  }
  static voices& of(void* self) { return *static_cast<voices*>(self); }
  static void play(void* self, int slot, int volume) {
    of(self).log.push_back({'p', slot, volume});
    if (of(self).hold) of(self).sounding.insert(slot);
  }
  static bool playing(void* self, int slot) { return of(self).sounding.count(slot) != 0; }
  static void stop(void* self, int slot) {
    of(self).log.push_back({'s', slot, 0});
    of(self).sounding.erase(slot);
  }
};

// A rider that records what it is told and answers msg_query 300 with `ready`.
struct rider : kit::test_object {
  explicit rider(int x = 1, int y = 1) : kit::test_object(x, y) {
    // The handler captures `this`, so a rider has to stay at the address where it was made.
    // Messages other than query 300 get 0, msg_lift included.
    on_message = [this](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
      if (type == world::msg_lift) told.push_back(arg);
      return type == world::msg_query && arg == 300 ? ready : 0;
    };
  }
  std::vector<intptr_t> told;
  intptr_t ready = 1;
};

fixtures::jlev_writer column_map() {
  return fixtures::jlev_writer().cell(column, upper_row, upper_mark).cell(column, lower_row, lower_mark);
}

class Lift : public ::testing::Test {
 protected:
  Lift() {
    w.define(upper_mark, world::cell_lift_upper);
    w.define(lower_mark, world::cell_lift_lower);
    w.define(both_marks, world::cell_lift_upper | world::cell_lift_lower);
    w.define(solid, world::cell_solid);
    w.map(column_map());
  }
  // A lift placed on `row` under the order block `body`, its stops set up.
  lift& make(int row, std::initializer_list<std::string_view> body = {}) {
    if (body.size()) w.orders(fixtures::order_writer().time(100).block(world::lift_code, {0}, body).text());
    lift& l = w.add<lift>(column, row);
    // This tick only sets up the stops. The first command of the body is read on the next one, so
    // script tests tick again before they look.
    w.tick();
    return l;
  }
  // A row is 24 pixels high and 0x20000 is 2 pixels a tick in 16.16 fixed point, so the 5 rows
  // between the stops take 5 * 24 / 2 = 60 ticks.
  int trip_ticks(int rows) { return rows * 24 / 2; }

  kit::test_world w;
  // Declared after `w`, so it is bound once the world exists and unbound before the world goes.
  voices v;
};

TEST_F(Lift, IsPlacedWaitingToSetUpItsStops) {
  lift& l = w.add<lift>(column, 7);
  EXPECT_EQ(l.state, world::idle);
  EXPECT_EQ(l.moving, 1);
  EXPECT_EQ(l.kind, world::kind_lift);
  EXPECT_EQ(l.depth, 16);
  EXPECT_EQ(l.speed, speed);
  EXPECT_EQ(l.start_x, column);
  EXPECT_EQ(l.start_y, 7);
  EXPECT_EQ(w.sprite_of(l).mask, world::scene_group_first(3) + 10);
  EXPECT_EQ(world::lift_list.at(0), &l);
  w.tick();
  EXPECT_EQ(l.upper_stop, upper_row);
  EXPECT_EQ(l.lower_stop, lower_row);
  EXPECT_EQ(l.moving, 0);
}

// From its own row the lift looks up for an upper marker and down for a lower one. From row 12 it
// passes the lower marker on row 10 and takes row 5 as its upper stop; with no marker below, its
// own row 12 becomes the lower stop.
TEST_F(Lift, StopsAreTheNearestMarkersAndItsOwnRowCounts) {
  struct row_case {
    int row;
    uint8_t own;   // code of the lift's own cell (0 keeps the map)
    int upper, lower;
  } cases[] = {
      {7, 0, upper_row, lower_row},
      {upper_row, 0, upper_row, lower_row},
      {lower_row, 0, upper_row, lower_row},
      {8, both_marks, 8, 8},
      {3, 0, 3, lower_row},             // no upper marker before the map's edge
      {12, 0, upper_row, 12},           // nor a lower one
  };
  for (const row_case& c : cases) {
    fixtures::jlev_writer m = column_map();
    if (c.own) m.cell(column, c.row, c.own);
    w.map(m);
    lift& l = make(c.row);
    EXPECT_EQ(l.upper_stop, c.upper) << c.row;
    EXPECT_EQ(l.lower_stop, c.lower) << c.row;
    world::clear_men();
  }
}

// Follows a round trip: a call at one stop sends the lift to the other, and each rider is told the
// signed speed once for every row. Query 2 gives 0 at the upper stop, 1 at the lower one and -1 on
// the way.
TEST_F(Lift, CallFromTheLowerStopCarriesRidersToTheUpperStop) {
  lift& l = make(lower_row);
  rider& a = w.add<rider>();
  rider& b = w.add<rider>();
  ASSERT_TRUE(world::lift_add_rider(l, a));
  ASSERT_TRUE(world::lift_add_rider(l, b));
  EXPECT_EQ(w.send(l, world::msg_lift, 0), 1);
  EXPECT_EQ(l.state, world::step_up);
  // The cell changes as soon as the call is accepted; the pixels catch up over the next 12 ticks.
  EXPECT_EQ(l.cell_y, lower_row - 1);
  EXPECT_EQ(w.send(l, world::msg_lift, 0), 0) << "refused on the move";
  EXPECT_EQ(w.send(l, world::msg_query, 2), -1);

  int ticks = w.run_until([&] { return !l.moving; });
  EXPECT_EQ(ticks, trip_ticks(lower_row - upper_row));
  EXPECT_EQ(kit::test_world::cell_of(l), (kit::cell{column, upper_row}));
  EXPECT_EQ(kit::test_world::pixel_of(l).y, world::resting_y(upper_row));
  // Parentheses make this 5 copies of -0x20000; braces would make a vector of just the two
  // numbers. Negative speeds go up.
  const std::vector<intptr_t> rows(lower_row - upper_row, -speed);
  EXPECT_EQ(a.told, rows);
  EXPECT_EQ(b.told, rows);
  EXPECT_EQ(v.count('p', world::sample_lift0), 1);
  // lift2 and the stop of lift1 as it enters the row beside the marker.
  EXPECT_EQ(v.count('p', world::sample_lift2), 1);
  EXPECT_EQ(v.count('s', world::sample_lift1), 1);
  for (const voices::event& e : v.log) EXPECT_EQ(e.volume, e.what == 'p' ? 32 : 0);

  EXPECT_EQ(w.send(l, world::msg_query, 2), 0);
  EXPECT_EQ(w.send(l, world::msg_lift, 0), 1);
  EXPECT_EQ(l.state, world::step_down);
  w.run_until([&] { return !l.moving; });
  EXPECT_EQ(l.cell_y, lower_row);
  EXPECT_EQ(a.told.size(), 2u * rows.size());
  EXPECT_EQ(a.told.back(), speed);
  EXPECT_EQ(v.count('p', world::sample_lift2), 2);
  EXPECT_EQ(w.send(l, world::msg_query, 2), 1);
}

// The travelling sound lift1 starts on a tick that finds no lift sound playing. With `hold` on, a
// played sample keeps sounding until the set is cleared, so one start covers the second run of 5
// ticks. The 11 ticks in all end within the first row of the trip.
TEST_F(Lift, MovingSoundRepeatsOnlyWhenNoLiftSoundPlays) {
  lift& l = make(lower_row);
  v.hold = true;
  w.send(l, world::msg_lift, 0);
  w.run(5);
  EXPECT_EQ(v.count('p', world::sample_lift1), 0) << "lift0 still sounds";
  v.sounding.clear();
  w.run(5);
  EXPECT_EQ(v.count('p', world::sample_lift1), 1);
  v.sounding.clear();
  w.tick();
  EXPECT_EQ(v.count('p', world::sample_lift1), 2);
}

// A lift between its stops refuses a call, and so does one with a rider who answers 0 to query
// 300. The riders are asked before the first of them is told to move: `ready` boarded first and
// still hears nothing.
TEST_F(Lift, CallsThatCannotBeServedAreRefused) {
  lift& between = make(7);
  EXPECT_EQ(w.send(between, world::msg_lift, 0), 0);
  EXPECT_EQ(between.moving, 0);
  world::clear_men();

  lift& l = make(lower_row);
  rider& ready = w.add<rider>();
  rider& late = w.add<rider>();
  world::lift_add_rider(l, ready);
  world::lift_add_rider(l, late);
  late.ready = 0;
  EXPECT_EQ(w.send(l, world::msg_lift, 0), 0);
  EXPECT_EQ(l.moving, 0);
  EXPECT_EQ(l.cell_y, lower_row);
  EXPECT_TRUE(ready.told.empty());
  EXPECT_EQ(v.count('p', world::sample_lift0), 0);
}

// Both stops are row 8, so the call is answered with 1 although there is nowhere to go.
TEST_F(Lift, BothMarkersOnItsRowKeepItInPlace) {
  w.map(column_map().cell(column, 8, both_marks));
  lift& l = make(8);
  EXPECT_EQ(w.send(l, world::msg_lift, 0), 1);
  EXPECT_EQ(l.moving, 0);
  w.run(30);
  EXPECT_EQ(kit::test_world::cell_of(l), (kit::cell{column, 8}));
}

TEST_F(Lift, AnswersQuestions) {
  lift& l = make(lower_row);
  rider& r = w.add<rider>();
  struct q {
    intptr_t arg, empty, carrying;
  } cases[] = {{1, 0, 1}, {2, 1, 1}, {world::query_blocks_cell, 1, 1}, {world::query_blocks_move, 0, 0},
               {world::query_body, 0, 0}, {world::query_opens_doors, 0, 0}, {300, 0, 0}};
  for (const q& c : cases) EXPECT_EQ(w.send(l, world::msg_query, c.arg), c.empty) << c.arg;
  world::lift_add_rider(l, r);
  for (const q& c : cases) EXPECT_EQ(w.send(l, world::msg_query, c.arg), c.carrying) << c.arg;
  EXPECT_EQ(w.send(l, world::msg_hit, 100), 0);
  EXPECT_TRUE(l.active);
}

// Argument 0 names the upper stop and 1 the lower one; without an argument the lift heads for the
// stop it is not at. LiftEmpty acts the same way here because no rider is aboard.
TEST_F(Lift, MoveLiftGoesToTheNamedStopUnlessThere) {
  struct move_case {
    int row;
    std::string_view line;
    uint8_t state;   // the state it sets off in, or idle when it stays
  } cases[] = {
      {lower_row, "MoveLift 1", world::idle},
      {upper_row, "MoveLift 1", world::step_down},
      {upper_row, "MoveLift 0", world::idle},
      {lower_row, "MoveLift 0", world::step_up},
      {lower_row, "MoveLift", world::step_up},
      {upper_row, "MoveLift", world::step_down},
      {upper_row, "LiftEmpty 1", world::step_down},
      {lower_row, "LiftEmpty 1", world::idle},
      {lower_row, "LiftEmpty", world::step_up},
  };
  for (const move_case& c : cases) {
    lift& l = make(c.row, {c.line, "Pause 1000"});
    w.tick();
    EXPECT_EQ(l.moving ? l.state : uint8_t{world::idle}, c.state) << c.row << " " << c.line;
    world::clear_men();
  }
}

// An occupied lift passes over the command: the first tick deals with LiftEmpty, the second reads
// the pause.
TEST_F(Lift, LiftEmptyStaysWhileARiderIsAboard) {
  lift& l = make(lower_row, {"LiftEmpty", "Pause 1000"});
  rider& r = w.add<rider>();
  world::lift_add_rider(l, r);
  w.tick();
  EXPECT_EQ(l.moving, 0);
  w.tick();
  EXPECT_EQ(l.state, world::lift_waiting) << "went on to the pause";
  EXPECT_EQ(l.cell_y, lower_row);
}

// LiftMan holds the lift until a rider is aboard and the 60 ticks are over. A rider who is not
// ready still keeps it there, and the lift leaves on the first tick after the rider becomes ready.
TEST_F(Lift, LiftManLeavesSixtyTicksAfterARiderBoards) {
  lift& l = make(lower_row, {"LiftMan", "Pause 1000"});
  w.tick();
  EXPECT_EQ(l.state, world::lift_waiting);
  // Unlike a Pause, this wait answers -1 even though the lift stands at its lower stop.
  EXPECT_EQ(w.send(l, world::msg_query, 2), -1);
  w.run(100);
  EXPECT_EQ(l.state, world::lift_waiting) << "no rider, no departure";
  rider& r = w.add<rider>();
  world::lift_add_rider(l, r);
  r.ready = 0;
  w.run(70);
  EXPECT_EQ(l.state, world::lift_waiting) << "the rider is not ready";
  r.ready = 1;
  w.tick();
  EXPECT_EQ(l.state, world::step_up) << "the refused call is retried";
  EXPECT_EQ(r.told, std::vector<intptr_t>{-speed});

  world::clear_men();
  lift& m = make(lower_row, {"LiftMan", "Pause 1000"});
  w.tick();
  rider& s = w.add<rider>();
  world::lift_add_rider(m, s);
  w.run(59);
  EXPECT_EQ(m.state, world::lift_waiting);
  w.tick();
  EXPECT_EQ(m.state, world::step_up);
}

TEST_F(Lift, LiftManAtTheNamedStopGoesOn) {
  lift& l = make(lower_row, {"LiftMan 1", "MoveLift"});
  w.tick();
  EXPECT_EQ(l.state, world::idle);
  EXPECT_EQ(l.moving, 0);
  w.tick();
  EXPECT_EQ(l.state, world::step_up);
}

// One tick reads the pause, 5 wait it out and one more reads MoveLift, so the lift leaves on the
// 7th tick after `make`.
TEST_F(Lift, PauseWaitsItsTicksAndAnswersItsPosition) {
  lift& l = make(lower_row, {"Pause 5", "MoveLift"});
  w.tick();
  EXPECT_EQ(l.state, world::lift_waiting);
  EXPECT_EQ(w.send(l, world::msg_query, 2), 1);
  w.run(5);
  EXPECT_EQ(l.moving, 0) << "the wait ends after 5 ticks";
  w.tick();
  EXPECT_EQ(l.state, world::step_up);
}

// Zero sets no time limit rather than a wait of no ticks. The waiting lift has `moving` at 1 yet
// accepts a call, unlike one that is travelling.
TEST_F(Lift, PauseOfZeroHaltsUntilCalled) {
  lift& l = make(lower_row, {"Pause 0", "Pause 1000"});
  w.run(500);
  EXPECT_EQ(l.state, world::lift_waiting);
  EXPECT_EQ(l.moving, 1);
  EXPECT_EQ(w.send(l, world::msg_lift, 0), 1) << "a call ends the wait";
  EXPECT_EQ(l.state, world::step_up);
  EXPECT_EQ(w.run_until([&] { return !l.moving; }), trip_ticks(lower_row - upper_row));
  EXPECT_EQ(l.cell_y, upper_row);
}

// `make` stops short of the script, so the missing argument is met in the tick inside the macro.
TEST_F(Lift, PauseWithoutItsTicksIsFatal) {
  make(lower_row, {"Pause"});
  EXPECT_WORLD_FATAL(w.tick(), "not enough arguments in order-list");
}

// There is room for two. When `a` leaves, `b` moves down to slot 0, which keeps the riders packed,
// and `c` then takes slot 1. Removing someone who is not aboard answers false.
TEST_F(Lift, TakesTwoRidersAndLetsThemOffInAnyOrder) {
  lift& l = make(lower_row);
  rider& a = w.add<rider>();
  rider& b = w.add<rider>();
  rider& c = w.add<rider>();
  EXPECT_TRUE(world::lift_add_rider(l, a));
  EXPECT_TRUE(world::lift_add_rider(l, b));
  EXPECT_FALSE(world::lift_add_rider(l, c));
  EXPECT_EQ(l.rider_count, 2);
  EXPECT_FALSE(world::lift_remove_rider(l, c));
  EXPECT_TRUE(world::lift_remove_rider(l, a));
  EXPECT_EQ(l.rider_count, 1);
  EXPECT_EQ(l.riders[0], &b);
  EXPECT_FALSE(world::lift_remove_rider(l, a));
  EXPECT_TRUE(world::lift_add_rider(l, c));
  EXPECT_EQ(l.riders[1], &c);
}

TEST_F(Lift, NoStepOffOnASolidCell) {
  w.map(column_map().cell(column, 7, solid));
  lift& l = make(7);
  rider& r = w.add<rider>();
  world::lift_add_rider(l, r);
  EXPECT_FALSE(world::lift_remove_rider(l, r));
  EXPECT_EQ(l.rider_count, 1);
}

// Stepping off puts a wait of 60 ticks in front of the next command, so tick 61 reads Pause 1.
TEST_F(Lift, StepOffAnIdleLiftPausesItsScript) {
  lift& l = make(lower_row, {"Pause 1", "MoveLift"});
  rider& r = w.add<rider>();
  world::lift_add_rider(l, r);
  ASSERT_TRUE(world::lift_remove_rider(l, r));
  EXPECT_EQ(l.state, world::lift_waiting);
  EXPECT_EQ(l.timer, 60);
  w.run(60);
  EXPECT_EQ(l.moving, 0);
  w.tick();
  EXPECT_EQ(l.state, world::lift_waiting) << "then its first command";

  // Stepping off a moving lift leaves the move alone.
  w.run(5);
  // Pause 1 has run out and MoveLift has started within the 5 ticks above, so the lift is already
  // on its way up when this call comes.
  w.send(l, world::msg_lift, 0);
  world::lift_add_rider(l, r);
  ASSERT_TRUE(world::lift_remove_rider(l, r));
  EXPECT_EQ(l.state, world::step_up);
}

TEST_F(Lift, LiftsAreListedInCreationOrder) {
  lift& a = w.add<lift>(column, lower_row);
  lift& b = w.add<lift>(20, 3);
  EXPECT_EQ(world::lift_list.at(0), &a);
  EXPECT_EQ(world::lift_list.at(1), &b);
}

}  // namespace
