// Sphere holes, spheres and knocked cells: a hatch opened ajar by one lever
// and fully by a second releases a rolling ball that falls, smashes floors
// and bounces off the screen.
#include "world/knocked_cell.h"
#include "world/sphere.h"
#include "world/sphere_hole.h"

#include "fixtures/order_writer.h"
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/hint_hand.h"
#include "world/level_map.h"
#include "world/motion.h"
#include "world/object_table.h"
#include "world/push_block.h"
#include "world/scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace world;
using kit::cell;

constexpr uint8_t wall = 1;
constexpr int hole_base = 300 + 33;     // group 3 of the headless scene
constexpr int sphere_base = 400 + 496;  // group 4
// Packs the open time into the upper bits and the opener into the lower 16, so opening(5, 77) is
// 327757. The cast comes first so that long times are multiplied in the wider type; an opener of
// 65536 or more would spill into the time.
constexpr intptr_t opening(int ticks, int opener) { return intptr_t{ticks} * 65536 + opener; }

struct Sphere : ::testing::Test {
  kit::test_world w;
  void SetUp() override { w.define(wall, cell_solid | cell_floor); }

  // Each quarter is an object of its own, so a whole ball counts as four here. Inactive ones still
  // in the table are left out.
  static std::vector<game_object*> spheres() {
    std::vector<game_object*> all;
    for (int s = 0; s < object_table.count; ++s)
      if (auto* o = dynamic_cast<sphere*>(man_at(s)); o && o->active) all.push_back(o);
    return all;
  }
  // A leader that has finished appearing.
  sphere& ball(int cx, int cy) {
    sphere& s = w.add<sphere>(cx, cy, nullptr, 0);
    // Cutting the movement short and nudging it by hand skips the 64 ticks of fading in.
    s.moving = 0;
    s.message(msg_nudge, 0);
    return s;
  }
  // Each quarter has eleven frames of its own, 0 to 10, one set after the other. Taking off 11 * q
  // makes closed 0, ajar 3 and open 10 for the four alike.
  int frame(const sphere_hole& h, int q) { return w.scene().sprite(h.quarter_sprites[q]).mask - hole_base - 11 * q; }
};

TEST_F(Sphere, HoleTakesFourQuarterSpritesAndJoinsTheList) {
  sphere_hole& h = w.add<sphere_hole>(10, 5);
  EXPECT_EQ(sphere_hole_list.at(0), &h);
  EXPECT_EQ(h.depth, 16);
  EXPECT_EQ(h.kind, kind_inert);
  for (int q = 0; q < 4; ++q) {
    const sprite_record& r = w.scene().sprite(h.quarter_sprites[q]);
    // Bit 0 of q is the column and q / 2 the row, so quarter 3 lies 20 px right of and 24 px below
    // quarter 0.
    const int qx = resting_x(10) + 20 * (q & 1), qy = resting_y(5) + 24 * (q / 2);
    EXPECT_EQ(r.x, qx + 8) << q;
    EXPECT_EQ(r.y, qy - 4) << q;
    EXPECT_EQ(r.z, (qx - qy + 580) * 16) << q;
    EXPECT_EQ(frame(h, q), 0) << q;
  }
  EXPECT_EQ(h.message(msg_query, query_blocks_cell), 1);
  EXPECT_EQ(h.message(msg_query, query_blocks_move), 0);
  EXPECT_EQ(h.message(msg_hit, 100), 0);
}

TEST_F(Sphere, FirstOpeningStandsAjarForItsTimeThenCloses) {
  sphere_hole& h = w.add<sphere_hole>(10, 5);
  EXPECT_EQ(w.send(h, msg_open, opening(5, 77)), 1);
  EXPECT_EQ(h.state, hole_opening);
  EXPECT_EQ(h.opener, 77);
  // Sixteen ticks bring the hatch to frame 3, where it stands for the 5 ticks packed into the
  // message; closing takes another sixteen.
  w.run(16);
  EXPECT_EQ(h.state, hole_held);
  for (int q = 0; q < 4; ++q) EXPECT_EQ(frame(h, q), 3);
  w.run(5);
  EXPECT_EQ(h.state, hole_closing);
  w.run(16);
  EXPECT_EQ(h.moving, 0);
  for (int q = 0; q < 4; ++q) EXPECT_EQ(frame(h, q), 0);
  // Standing ajar makes no sound; the sample belongs to the full opening.
  EXPECT_EQ(w.samples().count(sample_hole), 0);
  // Closed again, the same lever opens it again.
  EXPECT_EQ(w.send(h, msg_open, opening(5, 77)), 1);
}

TEST_F(Sphere, OpenTimeZeroHoldsTheHatchAjarForGood) {
  sphere_hole& h = w.add<sphere_hole>(10, 5);
  w.send(h, msg_open, opening(0, 77));
  w.run(2000);
  EXPECT_EQ(h.state, hole_held);
  // It still counts as moving although nothing changes, which is how it differs from a hatch that
  // has closed.
  EXPECT_NE(h.moving, 0);
  EXPECT_EQ(w.send(h, msg_open, opening(0, 78)), 1);
}

TEST_F(Sphere, SecondOpenerReleasesTheSphereTheSameOneDoesNot) {
  sphere_hole& h = w.add<sphere_hole>(10, 5);
  w.send(h, msg_open, opening(50, 77));
  // A second opener is not stored for later: it is refused until the hatch stands ajar.
  EXPECT_EQ(w.send(h, msg_open, opening(50, 78)), 0);   // still opening
  w.run(16);
  // The hole remembers who opened it, so the first lever cannot finish the job alone.
  EXPECT_EQ(w.send(h, msg_open, opening(50, 77)), 0);
  EXPECT_EQ(w.send(h, msg_open, opening(50, 78)), 1);
  EXPECT_EQ(w.samples().count(sample_hole), 1);
  EXPECT_EQ(h.timer, 16);
  // One tick short of the release: the hatch is already at its last frame, but the quarters do not
  // exist yet.
  w.run(27);
  EXPECT_TRUE(spheres().empty());
  for (int q = 0; q < 4; ++q) EXPECT_EQ(frame(h, q), 10);
  w.run(1);
  ASSERT_EQ(spheres().size(), 4u);
  EXPECT_EQ(h.ball_out, 1);
  EXPECT_EQ(h.moving, 0);
  EXPECT_EQ(h.message(msg_query, 10), 1);
  // With the ball out the hole is spent, for a new opener as well as for the first one.
  EXPECT_EQ(w.send(h, msg_open, opening(50, 79)), 0);
  EXPECT_EQ(w.send(h, msg_open, opening(50, 77)), 0);
  w.run(200);
  for (int q = 0; q < 4; ++q) EXPECT_EQ(frame(h, q), 10);
}

TEST_F(Sphere, ReleasingTheSphereRunsAHandCommand) {
  // The orders are in place before the hole is added. The hand turns up at the first two numbers
  // of its command, column 4 and row 6.
  w.orders(fixtures::order_writer().block(sphere_hole_code, {0}, {"Hand 4 6 1"}).text());
  sphere_hole& h = w.add<sphere_hole>(10, 5);
  w.send(h, msg_open, opening(50, 1));
  // 16 ticks to stand ajar and, after the second lever, 28 to the release, as in the test before.
  w.run(16);
  w.send(h, msg_open, opening(50, 2));
  w.run(28);
  auto hands = kit::test_world::objects_of_kind(kind_hint_hand);
  ASSERT_EQ(hands.size(), 1u);
  EXPECT_EQ(w.cell_of(*hands[0]), (cell{4, 6}));
  EXPECT_EQ(static_cast<hint_hand*>(hands[0])->lifetime, 0);
}

TEST_F(Sphere, SphereIsFourChainedQuartersThatFadeInOverSixtyFourTicks) {
  w.map(fixtures::jlev_writer().row(12, 0, 36, wall).cell(7, 10, wall).cell(7, 11, wall)
            .cell(12, 10, wall).cell(12, 11, wall));
  sphere& s = w.add<sphere>(9, 10, nullptr, 0);
  const cell cells[4] = {{9, 10}, {10, 10}, {9, 11}, {10, 11}};
  sphere* q = &s;
  // The chain runs top left, top right, bottom left, bottom right, and the last quarter's next is
  // null.
  for (int i = 0; i < 4; ++i, q = q->next) {
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->quarter, i);
    EXPECT_EQ(w.cell_of(*q), cells[i]);
    EXPECT_EQ(q->kind, kind_deadly);
    EXPECT_EQ(q->base_frame, sphere_base + 4 * i);
    EXPECT_EQ(q->depth, 15);
    EXPECT_EQ(q->message(msg_query, 201), i);
    // 3 is the answer to question 200 that throws a snapper.
    EXPECT_EQ(q->message(msg_query, 200), 3);
    EXPECT_EQ(q->message(msg_query, query_blocks_cell), 1);
  }
  EXPECT_EQ(q, nullptr);
  EXPECT_EQ(s.state, sphere_appear);
  w.tick();
  // A reference into the scene, so the checks after the next 62 ticks see the sprite as it is
  // then.
  const sprite_record& last = w.scene().sprite(s.next->next->next->sprite);
  EXPECT_EQ(last.drawer, w.scene().drawer_slot(drawer_kind::pal_remap));
  EXPECT_EQ(last.user, 30);
  // That makes 63 ticks: the fading is over, with the shade at 0 and the usual drawer back, but
  // the step itself ends on the 64th.
  w.run(62);
  EXPECT_EQ(last.drawer, 0);
  EXPECT_EQ(s.shade, 0);
  EXPECT_EQ(s.depth, 8);
  EXPECT_NE(s.moving, 0);
  w.tick();
  EXPECT_EQ(s.moving, 0);
  // The followers keep their offsets in pixels.
  EXPECT_EQ(s.next->next->next->x - s.x, 20 << 16);
  EXPECT_EQ(s.next->next->y - s.y, 24 << 16);
}

TEST_F(Sphere, RollsOneWayUntilBlockedThenBumpsAndRollsBack) {
  // One wall stands in the ball's upper row and the other in its lower row, so both rows must be
  // checked. The ball is two cells wide: with the leader at column 12 its right half is at 13,
  // next to the wall at 14.
  w.map(fixtures::jlev_writer().row(12, 0, 36, wall).cell(5, 10, wall).cell(14, 11, wall));
  sphere& s = ball(9, 10);
  std::vector<int> columns{9};
  for (int i = 0; i < 40 && w.samples().count(sample_sphere2) < 2; ++i) {
    w.run_until([&] { return s.moving == 0; }, 100);
    w.tick();
    columns.push_back(s.cell_x);
  }
  // Each move is one cell; the ball turns only at the walls (cells 6 and 12
  // are its outermost columns).
  int turns = 0;
  // Leaves out both ends of the list, since a turn shows in a column with a neighbour before and
  // after it.
  for (size_t i = 1; i + 1 < columns.size(); ++i) {
    EXPECT_EQ(std::abs(columns[i] - columns[i - 1]), 1);
    if ((columns[i + 1] - columns[i]) != (columns[i] - columns[i - 1])) {
      ++turns;
      EXPECT_TRUE(columns[i] == 6 || columns[i] == 12) << columns[i];
    }
  }
  EXPECT_EQ(turns, 2);
  EXPECT_EQ(w.samples().count(sample_sphere2), 2);
}

TEST_F(Sphere, RollingOverAOneCellGapDipsButDoesNotDrop) {
  // The gap is column 10 alone. The ball covers two columns, so one half still has floor while the
  // other crosses.
  w.map(fixtures::jlev_writer().row(12, 0, 9, wall).row(12, 11, 36, wall));
  sphere& s = ball(8, 10);
  // The ball goes on in the direction of its last state, so this makes it roll right towards the
  // gap.
  s.last_state = step_right;
  int lowest = 0;
  for (int t = 0; t < 60; ++t) {
    w.tick();
    lowest = std::max(lowest, (s.y >> 16) - resting_y(10));
    EXPECT_EQ(s.cell_y, 10);
  }
  // It sinks by 4 px at most and its cell stays on row 10 throughout.
  EXPECT_EQ(lowest, 4);
  EXPECT_GE(s.cell_x, 10);
  EXPECT_GE(w.samples().count(sample_sphere2), 1);
}

TEST_F(Sphere, DropsOffAnEdgeAndLandsSoftlyOneRowDown) {
  // The upper floor ends at column 9. With the leader at column 10 both halves are past it, and
  // the ball comes to rest one row down on the floor at 13.
  w.map(fixtures::jlev_writer().row(12, 0, 9, wall).row(13, 0, 36, wall));
  sphere& s = ball(8, 10);
  s.last_state = step_right;
  w.run(40);   // a cell along, then off the edge
  EXPECT_EQ(s.cell_x, 10);
  EXPECT_EQ(s.cell_y, 11);
  EXPECT_EQ(s.moving, 0);
  EXPECT_EQ(s.y, fix(resting_y(11)));
  EXPECT_EQ(s.next->next->next->cell_y, 12);
  EXPECT_EQ(w.samples().count(sample_sphere2), 1);
}

// Each row the leader falls into, the others take up theirs with it.
TEST_F(Sphere, FallingAllFourQuartersKeepToTheLeadersRows) {
  w.map(fixtures::jlev_writer().row(20, 0, 36, wall));
  sphere& s = ball(10, 2);
  const sphere* quarters[4] = {&s, s.next, s.next->next, s.next->next->next};
  const cell offsets[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  int rows_seen = 0;
  // The tick stands in the loop header so that it also runs after a continue; otherwise a tick
  // without a new row would repeat for ever. Row 18 ends it because the lower quarters then rest
  // on the floor at 20.
  for (int last_row = s.cell_y; s.cell_y < 18; w.tick()) {
    if (s.cell_y == last_row) continue;
    last_row = s.cell_y;
    ++rows_seen;
    for (int q = 0; q < 4; ++q)
      EXPECT_EQ(kit::test_world::cell_of(*quarters[q]), (cell{s.cell_x + offsets[q].x, s.cell_y + offsets[q].y}))
          << "quarter " << q << " at row " << s.cell_y;
  }
  EXPECT_GE(rows_seen, 10);
}

TEST_F(Sphere, ShortFallTouchesDownWithABumpAndKeepsTheFloor) {
  w.map(fixtures::jlev_writer().row(20, 0, 36, wall));
  // From row 17 the ball falls a single row before its lower half meets the floor, too little to
  // smash it: the ball stays deadly and the floor codes stay in the map.
  sphere& s = ball(10, 17);
  w.run_until([&] { return s.moving == 0 && s.cell_y == 18; }, 100);
  EXPECT_EQ(s.y, fix(resting_y(18)));
  EXPECT_EQ(s.kind, kind_deadly);
  EXPECT_EQ(w.samples().count(sample_sphere1), 1);
  EXPECT_EQ(w.samples().count(sample_sphere2), 1);
  EXPECT_EQ(w.samples().count(sample_sphere), 0);
  EXPECT_EQ(cell_code_at(current_map, 10, 20), wall);
  EXPECT_EQ(cell_code_at(current_map, 11, 20), wall);
}

struct smash_case {
  const char* name;
  int block_column;   // -1 none, else 0 or 1 under the ball
  // Floor cells that should break loose: two without a block, one when a block shields the other.
  int knocked;
};

TEST_F(Sphere, HardLandingSmashesTheUnshieldedFloorAndBouncesAway) {
  for (const smash_case& c : {smash_case{"bare floor", -1, 2}, smash_case{"block on the left", 0, 1},
                               smash_case{"block on the right", 1, 1}}) {
    SCOPED_TRACE(c.name);
    kit::test_world v;
    v.define(wall, cell_solid | cell_floor);
    v.map(fixtures::jlev_writer().row(20, 0, 36, wall).row(21, 0, 36, wall));
    v.occupation_flags();
    // Gives the two floor cells under the ball sprites of their own, as a knocked cell without one
    // removes itself.
    for (int cx = 10; cx <= 11; ++cx) {
      const int slot = scene_geti();
      v.scene().edit(slot).x = static_cast<int16_t>(resting_x(cx));
      v.scene().edit(slot).y = static_cast<int16_t>(resting_y(20));
      *sprite_slot_at(current_map, current_map.sprite_a, cx, 20) = static_cast<int16_t>(slot);
    }
    // The block sits in the floor row itself, in one of the two cells the ball will strike.
    if (c.block_column >= 0) v.add<push_block>(10 + c.block_column, 20);
    sphere& s = ball(10, 2);
    // The ball turns inert when it smashes the floor, which tells this landing from a soft one.
    v.run_until([&] { return s.kind == kind_inert; }, 200);
    EXPECT_EQ(v.samples().count(sample_sphere), 1);
    EXPECT_EQ(s.drift, -1);
    EXPECT_EQ(s.next->next->next->deadly, 0);
    std::vector<knocked_cell*> knocked;
    for (int i = 0; i < object_table.count; ++i)
      if (auto* k = dynamic_cast<knocked_cell*>(man_at(i))) knocked.push_back(k);
    ASSERT_EQ(static_cast<int>(knocked.size()), c.knocked);
    for (knocked_cell* k : knocked) {
      const int column = k->cell_x - 10;
      EXPECT_NE(column, c.block_column);
      // The pieces fly apart: the left cell goes left and the right one goes right.
      EXPECT_EQ(k->direction, column ? 1 : -1);
      // The cell has left the map, and its sprite slot is -1 because the knocked cell has taken
      // the sprite over.
      EXPECT_EQ(cell_code_at(current_map, k->cell_x, 20), 0);
      EXPECT_EQ(*sprite_slot_at(current_map, current_map.sprite_a, k->cell_x, 20), -1);
    }
    if (c.block_column >= 0) {
      EXPECT_EQ(cell_code_at(current_map, 10 + c.block_column, 20), push_block_rest_code);
    }
    const int32_t x0 = s.x, y0 = s.y;
    v.run(5);
    // A drift of -1 is one pixel a tick, so five ticks make exactly five.
    EXPECT_EQ(s.x, x0 - fix(5));   // drifts left as it bounces up
    EXPECT_LT(s.y, y0);
    v.run(200);
    EXPECT_TRUE(spheres().empty());
    for (int i = 0; i < object_table.count; ++i) EXPECT_EQ(dynamic_cast<knocked_cell*>(man_at(i)), nullptr);
  }
}

TEST_F(Sphere, KnockedCellsFlyApartAndFallOffTheScreen) {
  w.map(fixtures::jlev_writer().row(20, 0, 36, wall));
  // Two slots, because the cell's shadow lies in the row below it, at row 21, and has to go as
  // soon as the cell breaks loose.
  const int cell_sprite = scene_geti(), shadow = scene_geti();
  w.scene().edit(cell_sprite).x = 100;
  w.scene().edit(cell_sprite).y = 300;
  *sprite_slot_at(current_map, current_map.sprite_a, 10, 20) = static_cast<int16_t>(cell_sprite);
  *sprite_slot_at(current_map, current_map.sprite_shadow, 10, 21) = static_cast<int16_t>(shadow);
  knocked_cell& k = w.add<knocked_cell>(10, 20, 1);
  EXPECT_FALSE(w.scene().allocated(shadow));
  // The cell's own sprite is taken over, not copied, so the knocked cell also starts from that
  // sprite's position and not from its column and row.
  EXPECT_EQ(k.sprite, cell_sprite);
  EXPECT_EQ(k.x, fix(100));
  EXPECT_EQ(k.y, fix(300));
  // Here the timer holds the upward speed in 16.16 fixed point: 2 px a tick.
  EXPECT_EQ(k.timer, 0x20000);
  w.tick();
  EXPECT_EQ(k.x, fix(102));
  // Gravity of 0x4CCC, about 0.3, is taken off before the move, so the first tick rises 1.7 px and
  // not 2.
  EXPECT_EQ(k.y, fix(300) - (0x20000 - 0x4CCC));
  EXPECT_EQ(k.message(msg_query, query_blocks_move), 0);
  EXPECT_EQ(k.message(msg_hit, 100), 0);
  int ticks = w.run_until([] { return kit::test_world::object_count() == 0; }, 500);
  EXPECT_LT(ticks, 500);
  EXPECT_FALSE(w.scene().allocated(cell_sprite));
}

TEST_F(Sphere, KnockedCellWithoutASpriteRemovesItself) {
  knocked_cell& k = w.add<knocked_cell>(10, 20, 0);
  EXPECT_EQ(k.state, idle);
  // The 0 passed in means left; a 1, as in the test before, means right.
  EXPECT_EQ(k.direction, -1);
  w.tick();
  EXPECT_EQ(kit::test_world::object_count(), 0);
}

TEST_F(Sphere, LeavingTheLevelRemovesAllFourQuarters) {
  // Rolling out at column 37 of a wider map, and falling to row 23.
  {
    // The map is 40 columns wide and the floor runs on past column 37, so the ball leaves by
    // rolling and not by dropping.
    w.map(fixtures::jlev_writer(40, 24).row(12, 0, 39, wall));
    sphere& s = ball(35, 10);
    s.last_state = step_right;
    w.run(60);
    EXPECT_TRUE(spheres().empty());
  }
  kit::test_world v;
  v.define(wall, cell_solid | cell_floor);
  v.map(fixtures::jlev_writer(37, 30));
  ball(10, 15);
  v.run(200);
  EXPECT_TRUE(spheres().empty());
}

TEST_F(Sphere, HitsOtherThanTheRemovalDoNothing) {
  sphere& s = ball(10, 5);
  EXPECT_EQ(w.send(s, msg_hit, 100), 0);
  EXPECT_EQ(spheres().size(), 4u);
  // The message takes away the quarter it is sent to and those after it in the chain. Sent to the
  // third, it leaves the first two; its answer is 0 all the same.
  EXPECT_EQ(w.send(*s.next->next, msg_hit, hit_sphere_gone), 0);
  EXPECT_EQ(spheres().size(), 2u);   // only the rest of the chain from that quarter
}

}  // namespace
