/*
 * Builds bridges cell by cell and checks how they slide in, stand, slide out and give their cells
 * back. Each cell of a bridge is an object of its own with two sprites, the plank and a sparkle;
 * once it has grown in, it creates the next one with length_left one lower, unless the way is
 * blocked. Tests add the first cell, run a counted number of ticks and use bridges() to find the
 * cells that now exist. The timing checks depend on objects being updated in slot order.
 */
#include "tests/kit/test_world.h"
#include "world/bridge.h"
#include "world/cell_flags.h"
#include "world/level_map.h"
#include "world/policy.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace world;
using kit::cell;

constexpr int plank = 800 + 17;      // group 8 starts at mask 800 in the kit's scene
constexpr int sparkle = 400 + 160;
// Pixels between the plank and its final place, one entry for each of the seven plank masks.
// Sliding in reads the table forwards and sliding out backwards.
constexpr int offsets[7] = {12, 10, 8, 6, 4, 2, 0};

std::vector<bridge*> bridges() {
  std::vector<bridge*> all;
  // dynamic_cast turns an empty slot's null pointer into null again, so gaps are skipped. The
  // result is in slot order, and its pointers last only until a tick deletes the cell.
  for (int i = 0; i < object_table.count; ++i)
    if (auto* b = dynamic_cast<bridge*>(man_at(i))) all.push_back(b);
  return all;
}

TEST(Bridge, TakesItsCellAndStartsBehindIt) {
  for (int dir : {-1, 1}) {
    kit::test_world w;
    w.map(fixtures::jlev_writer().cell(10, 7, 42));
    auto& b = w.add<bridge>(10, 7, dir, 0, 50);
    EXPECT_EQ(b.kind, kind_inert);
    EXPECT_EQ(b.depth, 0);
    EXPECT_EQ(b.state, idle);
    EXPECT_EQ(b.saved_cell, 42);
    EXPECT_EQ(cell_code_at(current_map, 10, 7), bridge_code);
    int X = resting_x(10), Y = resting_y(7);
    const sprite_record& p = w.sprite_of(b);
    EXPECT_EQ(p.mask, plank);
    EXPECT_EQ(p.x, X - dir * 12);
    EXPECT_EQ(p.z, (X + 612 - Y) * 16);
    // Slot 0 is ruled out first; otherwise the comparison below could also succeed when no such
    // drawer is registered.
    EXPECT_NE(p.drawer, 0);
    EXPECT_EQ(p.drawer, w.scene().drawer_slot(drawer_kind::fog_glass));
    EXPECT_TRUE(p.flags & policy::sprite_flags.translucent);

    ASSERT_GE(b.sparkle_sprite, 0);
    EXPECT_NE(b.sparkle_sprite, b.sprite);
    const sprite_record& s = w.scene().sprite(b.sparkle_sprite);
    EXPECT_EQ(s.mask, sparkle);
    EXPECT_GE(s.x, X - 10);
    EXPECT_LT(s.x, X + 10);
    EXPECT_LE(s.y, Y - 12);
    EXPECT_GT(s.y, Y - 32);
    EXPECT_EQ(b.move_speed, 0);
    EXPECT_GE(b.speed, 0x4CCC);
    // The sparkle's speed is picked from a range: 0x4CCC is 0.3 and 0x1999 is 0.1, so it lies from
    // 0.3 to just under 0.4.
    EXPECT_LT(b.speed, 0x4CCC + 0x1999);
  }
}

TEST(Bridge, SlidesInStandsAndSlidesOut) {
  kit::test_world w;
  w.map(fixtures::jlev_writer().cell(10, 7, 42));
  const int dir = -1, life = 30;
  auto& b = w.add<bridge>(10, 7, dir, 0, life);
  // The sprite slots are noted now, because the bridge is deleted at the end of the test and can
  // no longer be asked for them.
  int slot = w.slot_of(b), plank_slot = b.sprite, sparkle_slot = b.sparkle_sprite;
  int X = resting_x(10);
  // Each mask is shown for three ticks. At t = 7 the index is 7 / 3 = 2, so the mask is plank + 2
  // and the plank is still 8 pixels short of its place.
  for (int t = 1; t < 21; ++t) {
    w.tick();
    EXPECT_EQ(w.sprite_of(b).mask, plank + t / 3) << t;
    EXPECT_EQ(w.sprite_of(b).x, X - dir * offsets[t / 3]) << t;
  }
  w.tick();
  EXPECT_EQ(b.state, 20);
  EXPECT_EQ(bridges().size(), 1u) << "length 0 builds one cell";
  w.run(life - 1);
  EXPECT_EQ(b.state, 20);
  w.tick();
  EXPECT_EQ(b.state, sink);
  for (int t = 1; t < 21; ++t) {
    w.tick();
    EXPECT_EQ(w.sprite_of(b).mask, plank + 6 - t / 3) << t;
    // The plank leaves on the far side, in the direction of building, instead of going back. At t
    // = 20 the index is 6 - 6 = 0, which puts it 12 pixels past its place.
    EXPECT_EQ(w.sprite_of(b).x, X + dir * offsets[6 - t / 3]) << t;
    // The old cell code returns on the tenth tick of sliding out, well before the plank has
    // disappeared.
    EXPECT_EQ(cell_code_at(current_map, 10, 7), t < 10 ? bridge_code : 42) << t;
  }
  w.tick();   // lifetime + 42 ticks after it started
  EXPECT_EQ(man_at(slot), nullptr);
  EXPECT_FALSE(w.scene().allocated(plank_slot));
  EXPECT_FALSE(w.scene().allocated(sparkle_slot));
  EXPECT_EQ(w.scene().in_use(), 0);
  EXPECT_EQ(cell_code_at(current_map, 10, 7), 42);
}

// A cell grows in over 21 of its own ticks. The table runs objects in slot
// order, so a new cell in a higher slot has its first tick on the tick it is
// built: after the first, the cells come 20 ticks apart.
TEST(Bridge, GrowsCellByCellUntilItsLengthIsUsed) {
  for (int dir : {-1, 1}) {
    kit::test_world w;
    const int life = 500;
    w.add<bridge>(18, 12, dir, 4, life);
    std::vector<int> built_at = {1};   // the tick of each cell's first update
    std::vector<int> gone_at;
    size_t live = 1;
    for (int t = 1; t <= 800; ++t) {
      w.tick();
      size_t now = bridges().size();
      // Growth and removal are separated by time: the last cell is built at tick 81, and with a
      // lifetime of 500 the first one does not go before tick 542.
      if (t <= 200 && now > live) built_at.push_back(t);
      if (t > 200 && now < live) gone_at.push_back(t);
      live = now;
      if (t == 200) {
        std::vector<bridge*> all = bridges();
        ASSERT_EQ(all.size(), 5u);
        for (int k = 0; k < 5; ++k) {
          EXPECT_EQ(w.cell_of(*all[k]), (cell{18 + dir * k, 12}));
          EXPECT_EQ(all[k]->length_left, 4 - k);
          EXPECT_EQ(all[k]->direction, dir);
          EXPECT_EQ(cell_code_at(current_map, 18 + dir * k, 12), bridge_code);
        }
      }
    }
    EXPECT_EQ(built_at, (std::vector<int>{1, 21, 41, 61, 81})) << dir;
    // Cells go in the order they came, each lifetime + 42 of its ticks after its start.
    ASSERT_EQ(gone_at.size(), 5u);
    // The first cell goes at 1 + 500 + 41 = 542. It is 41 and not 42 because built_at already
    // counts the first of the cell's ticks.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(gone_at[k], built_at[k] + life + 41) << k;
    EXPECT_EQ(w.scene().in_use(), 0);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(cell_code_at(current_map, 18 + dir * k, 12), 0);
  }
}

TEST(Bridge, StopsAtTheFirstBlockedCell) {
  constexpr uint8_t solid = 1, floor_cell = 2, ladder = 3;
  struct blocked_case {
    const char* what;
    uint8_t code;                // layer-A code of cell (13, 5)
    bool object;                 // an object on (13, 5)
    intptr_t blocks_answer;         // its answer to query_blocks_move
    int cells;                   // the bridge's length
  };
  const blocked_case cases[] = {
      {"solid", solid, false, 0, 3},    {"floor", floor_cell, false, 0, 3},
      {"ladder", ladder, false, 0, 6},  {"blocking object", 0, true, 1, 3},
      {"object letting it pass", 0, true, 0, 6},
  };
  for (const blocked_case& c : cases) {
    kit::test_world w;
    w.map(fixtures::jlev_writer().cell(13, 5, c.code));
    w.define(solid, cell_solid).define(floor_cell, cell_floor).define(ladder, cell_ladder);
    if (c.object) {
      auto& o = w.add<kit::test_object>(13, 5);
      o.on_message = [&c](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
        return type == msg_query && arg == query_blocks_move ? c.blocks_answer : 0;
      };
    }
    w.add<bridge>(10, 5, 1, 5, 1000);
    // A free way gives six cells, and the sixth has grown in after 5 x 20 + 21 = 121 ticks. 147
    // ticks therefore leave time for a cell too many to show up, and the lifetime of 1000 keeps
    // cells from going.
    w.run(21 * 7);
    EXPECT_EQ(bridges().size(), size_t(c.cells)) << c.what;
  }
}

TEST(Bridge, AnotherBridgeBlocksTheWay) {
  kit::test_world w;
  w.add<bridge>(12, 5, 1, 0, 1000);
  w.add<bridge>(10, 5, 1, 5, 1000);
  w.run(21 * 4);
  // One standing cell in column 12 plus the two that fit in columns 10 and 11.
  EXPECT_EQ(bridges().size(), 3u);
}

TEST(Bridge, TheSparkleFlickersAndJumpsAroundTheCell) {
  kit::test_world w;
  auto& b = w.add<bridge>(10, 7, 1, 0, 5000);
  int X = resting_x(10), Y = resting_y(7);
  std::set<std::pair<int, int>> spots;
  std::set<int> frames;
  for (int t = 0; t < 1000; ++t) {
    w.tick();
    const sprite_record& s = w.scene().sprite(b.sparkle_sprite);
    ASSERT_GE(s.mask, sparkle);
    ASSERT_LE(s.mask, sparkle + 6);
    ASSERT_GE(s.x, X - 10);
    ASSERT_LT(s.x, X + 10);
    ASSERT_LE(s.y, Y - 12);
    ASSERT_GT(s.y, Y - 32);
    ASSERT_GE(b.move_speed, 0);
    // The limit is 7.0 plus 0.4: move_speed may run past 7.0 by less than one step of speed before
    // it starts again. The mask still has to stay within its seven frames.
    ASSERT_LT(b.move_speed, 0x70000 + 0x6666);
    frames.insert(s.mask);
    spots.insert({s.x, s.y});
  }
  EXPECT_EQ(frames.size(), 7u);
  // Even at 46 ticks a jump, 1000 ticks hold about 21 of them, so more than ten different spots
  // leaves room for repeated ones.
  EXPECT_GT(spots.size(), 10u);   // a jump every 30-46 ticks
}

TEST(Bridge, CannotBeHitAndBlocksMovement) {
  kit::test_world w;
  auto& b = w.add<bridge>(10, 7, 1, 0, 100);
  // A refused hit answers 0, and hit_remove is no exception: the cell stays until its lifetime is
  // over.
  EXPECT_EQ(w.send(b, msg_hit, 0), 0);
  EXPECT_EQ(w.send(b, msg_hit, hit_remove), 0);
  EXPECT_EQ(bridges().size(), 1u);
  const struct { intptr_t question, answer; } cases[] = {
      {query_blocks_move, 1}, {query_blocks_cell, 1}, {query_body, 0}, {query_opens_doors, 0},
          {query_sets_off, 0}, {query_snappable, 0}, {200, 0},
  };
  for (auto c : cases) EXPECT_EQ(w.send(b, msg_query, c.question), c.answer) << c.question;
}

}  // namespace
