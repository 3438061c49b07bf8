/*
 * Sends messages straight to a plain object and a plain figure and checks both the answer and the
 * effect. Hits remove, launch, crush or wilt the receiver, while lift and raise messages start a
 * move. A new state is in place when the message returns, but motion, snapping to a cell and the
 * end of an animation come with later ticks, so several tests look once before ticking and again
 * after. Each test builds its own world.
 */
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/policy.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using namespace world;
using kit::cell;

TEST(BaseMessages, Hit100FreesTheSpriteAndDeletesTheObject) {
  kit::test_world w;
  auto& keep = w.add<kit::test_object>(3, 3);
  auto& o = w.add<kit::recording<kit::test_object>>(5, 5);
  // Taken before the hit, which deletes `o`; the address is only compared afterwards.
  int sprite = o.sprite;
  const void* address = &o;
  EXPECT_EQ(w.send(o, msg_hit, hit_remove), 1);
  EXPECT_FALSE(w.scene().allocated(sprite));
  EXPECT_EQ(w.object_count(), 1);
  EXPECT_EQ(object_table.count, 1);
  ASSERT_EQ(w.messages().size(), 1u);
  EXPECT_EQ(w.messages()[0].receiver, address);
  EXPECT_EQ(w.messages()[0].answer, 1);
  EXPECT_EQ(w.slot_of(keep), 0);
}

TEST(BaseMessages, Hit100WithoutASpriteFreesNoSlot) {
  kit::test_world w;
  auto& o = w.add<kit::test_object>(5, 5);
  leave_level(o);
  EXPECT_EQ(w.send(o, msg_hit, hit_remove), 1);   // freeing slot -1 would be fatal
  EXPECT_EQ(w.object_count(), 0);
}

// Column 5 rests at x 130 and flies right, column 20 rests at 430 and flies left: the split is at
// 400.
TEST(BaseMessages, Hit101StartsTheDeathFlight) {
  for (int column : {5, 20}) {
    kit::test_world w;
    auto& o = w.add<kit::test_object>(column, 5, kind_deadly);
    EXPECT_EQ(w.send(o, msg_hit, hit_fly_off), 1);
    EXPECT_EQ(o.kind, kind_inert);
    EXPECT_EQ(o.state, fly_off);
    EXPECT_EQ(o.direction, resting_x(column) < 400 ? 1 : -1);
    EXPECT_EQ(o.timer, 0x70000);
    EXPECT_EQ(w.samples().played(), (std::vector<kit::played_sample>{{sample_die_fly, sample_full_volume}}));
  }
}

TEST(BaseMessages, QueriesAndUnknownMessages) {
  kit::test_world w;
  auto& o = w.add<kit::test_object>(5, 5);
  // Compares the answer with a truth value: 1 for the two queries named on the right, 0 for the
  // others.
  for (intptr_t q : std::initializer_list<intptr_t>{0, 1, 300, query_blocks_move, query_blocks_cell, query_body,
                                                    query_opens_doors, query_sets_off, query_snappable})
    EXPECT_EQ(w.send(o, msg_query, q), q == query_blocks_move || q == query_opens_doors) << q;
  for (int t : {2, 4, 5, 6, 0, 10, 255})
    EXPECT_EQ(w.send(o, uint8_t(t), 1), 0) << t;
}

TEST(CreatureMessages, QueriesOfFigures) {
  kit::test_world w;
  auto& c = w.add<kit::test_creature>(5, 5);
  struct query_case {
    intptr_t arg;
    intptr_t answer;
  };
  for (query_case q : {query_case{query_blocks_move, 1}, {query_blocks_cell, 0}, {query_body, 1},
                       {query_opens_doors, 1}, {query_sets_off, 1}, {query_snappable, 1},
                       {query_counts_inside, 0},
                       {300, 0}, {7, 0}})
    EXPECT_EQ(w.send(c, msg_query, q.arg), q.answer) << q.arg;
  // A lift does not leave while a rider answers 0 to query 300. A figure in a lift answers 1, but
  // not in state 19.
  c.in_lift = 1;
  EXPECT_EQ(w.send(c, msg_query, 300), 1);
  set_state(c, 19);
  EXPECT_EQ(w.send(c, msg_query, 300), 0);
  set_state(c, 20);
  EXPECT_EQ(w.send(c, msg_query, 300), 1);
  set_state(c, wilt);
  EXPECT_EQ(w.send(c, msg_query, query_snappable), 0);
}

TEST(CreatureMessages, LiftMessagesStartRides) {
  kit::test_world w;
  auto& c = w.add<kit::test_creature>(5, 5);
  // The argument is a signed speed in 16.16 pixels a tick: 0x18000 goes down at 1.5, and the
  // negative one further on goes up at 2. One message carries the figure one row.
  EXPECT_EQ(w.send(c, msg_lift, 0x18000), 1);
  EXPECT_EQ(c.state, ride_down);
  EXPECT_EQ(c.move_speed, 0x18000);
  w.run_until([&] { return !c.moving; });
  EXPECT_EQ(w.pixel_of(c), (cell{resting_x(5), resting_y(6)}));
  EXPECT_EQ(w.send(c, msg_lift, -0x20000), 1);
  EXPECT_EQ(c.state, ride_up);
  w.tick();
  EXPECT_EQ(w.sprite_of(c).y, resting_y(6) - 2 - 2);
}

TEST(CreatureMessages, RidingDownIsDrawnOverTheLift) {
  kit::test_world w;
  auto& c = w.add<kit::test_creature>(5, 5);
  w.send(c, msg_lift, 0x10000);
  w.tick();
  // Read after the tick, because the drawing order follows the pixel position the figure has by
  // then.
  int px = c.x >> 16, py = c.y >> 16;
  EXPECT_EQ(w.sprite_of(c).z, (px + 612 - py - 4) * 16 + 150 + 1);
}

struct crush_case {
  uint32_t below;
  uint8_t last;
  bool crushed;
  int row_after;   // the row it dies in
};

// The cell below has to be solid and free of cell_no_crush, else the figure flies off instead. A
// crushed figure is one row lower after the first tick, so row 10 gives 11. One that was stepping
// up is first put back in row 11 and so ends in row 12.
TEST(CreatureMessages, CrushNeedsASolidCellThatCrushesBelow) {
  const crush_case cases[] = {
      {cell_solid, 17, true, 11},
      {cell_solid, step_up, true, 12},   // crushed in the cell it came from
      {cell_solid | cell_no_crush, 17, false, 0},
      {cell_floor, 17, false, 0},
  };
  for (const crush_case& c : cases) {
    kit::test_world w;
    w.map(fixtures::jlev_writer().cell(10, 11, 1));
    w.define(1, c.below);
    auto& f = w.add<kit::test_creature>(10, 10);
    set_state(f, c.last);
    if (c.last == step_up) f.cell_y = 10;   // stepping up from row 11 into row 10
    EXPECT_EQ(w.send(f, msg_hit, hit_crush), 1);
    EXPECT_EQ(f.state, c.crushed ? crushed : fly_off);
    if (!c.crushed) continue;
    w.tick();
    EXPECT_EQ(f.cell_y, c.row_after);
    EXPECT_EQ(f.depth, 0);
    EXPECT_EQ(w.samples().count(sample_die_bld), 1);
  }
}

TEST(CreatureMessages, CrushedFiguresSnapToTheNearerCellAndLeaveAfterTheAnimation) {
  static const anim_record squash[] = {{crushed, 60, 3, 0x10000, crushed}, {anim_end, 0, 0, 0, 0}};
  // Half a column is 10 pixels. From x 230, offsets of 9 either way snap back to 230, while 10
  // goes on to 250 and -12 to 210.
  for (int offset : {9, -9, 10, -12}) {
    kit::test_world w;
    w.map(fixtures::jlev_writer().cell(10, 11, 1));
    w.define(1, cell_solid);
    auto& f = w.add<kit::test_creature>(10, 10);
    f.anim_table = squash;
    f.x += offset << 16;
    w.send(f, msg_hit, hit_crush);
    w.tick();
    int expect = offset > -10 && offset < 10 ? resting_x(10) : resting_x(10) + (offset < 0 ? -20 : 20);
    EXPECT_EQ(f.x >> 16, expect) << offset;
    // The tick above used up the first of the three frames, so 2 more finish the animation.
    int ticks = w.run_until([&] { return !f.active; }, 50);
    EXPECT_EQ(f.active, 0);
    EXPECT_EQ(f.sprite, -1);
    EXPECT_EQ(ticks, 2);   // three frames over three ticks in all
  }
}

TEST(CreatureMessages, WiltingPlaysOnceAndLeaves) {
  kit::test_world w;
  auto& f = w.add<kit::test_creature>(10, 10);
  EXPECT_EQ(w.send(f, msg_hit, hit_wilt), 1);
  // A figure already wilting refuses the same hit and plays no second sound; hit_wilt_other still
  // gets through, which makes two sounds in all.
  EXPECT_EQ(w.send(f, msg_hit, hit_wilt), 0);
  EXPECT_EQ(w.send(f, msg_hit, hit_wilt_other), 1);
  EXPECT_EQ(w.samples().count(sample_flwrdie), 2);
  w.tick();   // no animation: anim_step answers 0 at once
  EXPECT_EQ(f.active, 0);
}

// Balloons that answer the figure hanging on them to msg_raise 4.
struct balloons : kit::test_object {
  balloons(game_object* rider) : kit::test_object(4, 4, kind_balloons), rider(rider) {}
  // Replaces the base handler without calling it, so messages other than these two get 0.
  intptr_t message(uint8_t type, intptr_t arg) override {
    if (type == msg_raise && arg == 4) return reinterpret_cast<intptr_t>(rider);
    if (type == msg_raise && arg == 3) {
      ++let_go;
      return 1;
    }
    return 0;
  }
  game_object* rider;
  int let_go = 0;
};

TEST(CreatureMessages, LettingGoOfBalloonsFindsThemByTheirRiderAnswer) {
  for (intptr_t arg : {2, 5}) {
    kit::test_world w;
    auto& f = w.add<kit::test_creature>(10, 10);
    auto& other = w.add<balloons>(nullptr);
    // Listed between two that carry nobody, so the search has to pass the first and leave the last
    // alone.
    auto& held = w.add<balloons>(&f);
    auto& later = w.add<balloons>(nullptr);
    balloons_list.add(&other);
    balloons_list.add(&held);
    balloons_list.add(&later);
    f.balloons_held = &held;
    f.depth = 3;
    EXPECT_EQ(w.send(f, msg_raise, arg), 1);
    EXPECT_EQ(held.let_go, 1);
    EXPECT_EQ(other.let_go + later.let_go, 0);
    EXPECT_EQ(f.balloons_held, nullptr);
    // Argument 2 makes the figure fall and sets its depth to 8; argument 5 puts it in fly_drop and
    // keeps the depth of 3.
    EXPECT_EQ(f.state, arg == 2 ? fall : fly_drop);
    EXPECT_EQ(f.depth, arg == 2 ? 8 : 3);
  }
  kit::test_world w;
  auto& f = w.add<kit::test_creature>(10, 10);
  for (intptr_t arg : {0, 3, 4, 6, 99}) EXPECT_EQ(w.send(f, msg_raise, arg), 0) << arg;
  EXPECT_EQ(w.send(f, msg_raise, 1), 1);
  EXPECT_EQ(f.state, pushed_up);
}

}  // namespace
