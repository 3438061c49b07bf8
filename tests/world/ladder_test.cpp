// Ladders grow a row at a time into climbable map cells and leave no object.
#include "world/ladder.h"

#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"

#include <gtest/gtest.h>

namespace {

using namespace world;

constexpr uint8_t wall = 1;
constexpr uint8_t block_code = 2;
constexpr int col = 5, base_row = 20;
constexpr int first_mask = 300;   // group 3 of the headless scene

struct Ladder : ::testing::Test {
  kit::test_world w;
  // Also called by hand in tests that build a second world, to define the cell flags again for it.
  void SetUp() override {
    w.define(wall, cell_solid | cell_floor);
    w.define(block_code, cell_blocks_push);
    w.define(ladder_cell_code, cell_ladder);
  }
  ladder& grow(int length, int row = base_row) {
    return w.add<ladder>(col, row, static_cast<uint8_t>(length));
  }
  static uint8_t code(int x, int y) { return cell_code_at(current_map, x, y); }
  static int16_t cell_sprite(int x, int y) {
    return *sprite_slot_at(current_map, current_map.sprite_a, x, y);
  }
  // Rows of column `col` that hold a ladder cell, from the bottom up.
  static std::vector<int> ladder_rows() {
    std::vector<int> rows;
    // Scans from the bottom up so that the result can be compared directly with rows_from.
    for (int y = level_rows - 1; y >= 0; --y)
      if (code(col, y) == ladder_cell_code) rows.push_back(y);
    return rows;
  }
  // Both ends are included: rows_from(20, 18) gives 20, 19, 18.
  static std::vector<int> rows_from(int bottom, int top) {
    std::vector<int> rows;
    for (int y = bottom; y >= top; --y) rows.push_back(y);
    return rows;
  }
};

TEST_F(Ladder, ARowAnimatesForEighteenTicksThenBecomesALadderCell) {
  ladder& l = grow(1);
  EXPECT_EQ(l.kind, kind_ladder);
  EXPECT_EQ(l.depth, 8);
  ASSERT_GE(l.sprite, 0);
  // The ladder's own field moves on to the next row's sprite, so the first slot is remembered to
  // follow it into the map.
  int16_t row_sprite = l.sprite;
  const sprite_record& s = w.scene().sprite(row_sprite);
  EXPECT_EQ(s.x, resting_x(col) + 4);
  EXPECT_EQ(s.y, resting_y(base_row) - 2);
  EXPECT_EQ(s.z, (resting_x(col) - resting_y(base_row) + 596) * 16);
  EXPECT_TRUE(w.scene().visible(row_sprite));
  EXPECT_EQ(w.samples().count(sample_cink1), 1);

  // Frame per tick: 19 for ticks 1-5, 20 for 6-11, 21 for 12-17.
  for (int t = 1; t < 18; ++t) {
    w.tick();
    EXPECT_EQ(s.mask, first_mask + 19 + t / 6) << "tick " << t;
  }
  EXPECT_EQ(w.samples().count(sample_cink1), 3);   // the start and two frame changes
  // The cell stays empty while its row is animated; it becomes climbable on the 18th tick.
  EXPECT_EQ(code(col, base_row), 0);

  w.tick();
  EXPECT_EQ(code(col, base_row), ladder_cell_code);
  // The map takes over the finished sprite, so the ladder must not free it when it moves on.
  EXPECT_EQ(cell_sprite(col, base_row), row_sprite);
  EXPECT_EQ(s.mask, first_mask + 21);
  // The next row started in the same tick.
  EXPECT_EQ(kit::test_world::cell_of(l), (kit::cell{col, base_row - 1}));
  EXPECT_NE(l.sprite, row_sprite);
  // The three so far plus the start of the next row.
  EXPECT_EQ(w.samples().count(sample_cink1), 4);
}

TEST_F(Ladder, ALadderOfLengthNBuildsNPlusOneRowsAndRemovesItself) {
  struct { int object_code; int rows; } cases[] = {{40, 1}, {41, 2}, {44, 5}, {46, 7}};
  for (auto c : cases) {
    kit::test_world fresh;
    // SetUp and grow go through the fixture's w while fresh does the ticking. This works because
    // both worlds act on the same global tables.
    SetUp();
    int length = c.object_code - ladder_first_code;
    grow(length);
    // Stops one tick short: with 5 rows that is tick 89, and tick 90 must both finish the last row
    // and remove the ladder.
    fresh.run(18 * c.rows - 1);
    EXPECT_EQ(kit::test_world::object_count(), 1) << c.object_code;
    fresh.run(1);
    EXPECT_EQ(ladder_rows(), rows_from(base_row, base_row - c.rows + 1)) << c.object_code;
    EXPECT_EQ(kit::test_world::object_count(), 0) << c.object_code;
    // Every row keeps its finished sprite in the map.
    EXPECT_EQ(fresh.scene().in_use(), c.rows);
    for (int y : ladder_rows()) {
      int16_t slot = cell_sprite(col, y);
      ASSERT_GE(slot, 0);
      EXPECT_EQ(fresh.scene().sprite(slot).mask, first_mask + 21);
      EXPECT_EQ(fresh.scene().sprite(slot).y, resting_y(y) - 2);
    }
    // The rows must outlast their builder, so the sprites are counted again well after the object
    // is gone.
    fresh.run(100);
    EXPECT_EQ(fresh.scene().in_use(), c.rows);
  }
}

TEST_F(Ladder, GrowingToLedgeStopsBelowRowZeroOrBesideALedge) {
  // A ledge_x of -1 lays no wall, and top is the highest row that should be built. The open column
  // ends at row 1, leaving row 0 empty.
  struct { const char* name; int ledge_x; int ledge_row; int top; } cases[] = {
      {"open column", -1, 0, 1},
      {"ledge on the left", col - 1, 12, 12},
      {"ledge on the right", col + 1, 9, 9},
  };
  for (auto c : cases) {
    kit::test_world fresh;
    fixtures::jlev_writer map;
    // A wall beside the whole column is no ledge; its top is one.
    if (c.ledge_x >= 0)
      for (int y = c.ledge_row; y <= base_row; ++y) map.cell(c.ledge_x, y, wall);
    fresh.map(map);
    SetUp();
    grow(ladder_to_ledge);
    // Time for 25 rows, more than the 20 from row 20 up to row 1, so the growth has ended by its
    // own rule.
    fresh.run(18 * 25);
    EXPECT_EQ(ladder_rows(), rows_from(base_row, c.top)) << c.name;
    EXPECT_EQ(kit::test_world::object_count(), 0) << c.name;
  }
}

TEST_F(Ladder, ALadderWaitsUnderASolidCellAndGoesOnWhenItClears) {
  fixtures::jlev_writer map;
  map.cell(col, base_row - 3, wall);
  w.map(map);
  ladder& l = grow(6);
  // Three rows take 54 ticks; the other 200 show that the ladder neither gives up nor builds into
  // the wall at row 17.
  w.run(18 * 3 + 200);
  EXPECT_EQ(ladder_rows(), rows_from(base_row, base_row - 2));
  ASSERT_EQ(kit::test_world::object_count(), 1);
  EXPECT_EQ(kit::test_world::cell_of(l), (kit::cell{col, base_row - 2}));
  // Three finished rows and no fourth sprite: a waiting ladder holds none of its own.
  EXPECT_EQ(w.scene().in_use(), 3);

  set_cell_code(current_map, col, base_row - 3, 0);
  // The blocked cell is tried again on every tick, so one is enough to start the next row.
  w.run(1);
  EXPECT_EQ(kit::test_world::cell_of(l), (kit::cell{col, base_row - 3}));
  // Rows 17 to 14 remain. With the three below they make seven, the usual count for length 6, so
  // waiting costs no rows.
  w.run(18 * 4);
  EXPECT_EQ(ladder_rows(), rows_from(base_row, base_row - 6));
  EXPECT_EQ(kit::test_world::object_count(), 0);
}

TEST_F(Ladder, ALadderCellAboveAlsoHoldsTheGrowth) {
  fixtures::jlev_writer map;
  map.cell(col, base_row - 1, ladder_cell_code);
  w.map(map);
  ladder& l = grow(3);
  w.run(100);
  // Row 20 was done after 18 ticks; the ladder then stays there because the cell above already
  // holds a ladder.
  EXPECT_EQ(kit::test_world::cell_of(l), (kit::cell{col, base_row}));
  EXPECT_EQ(kit::test_world::object_count(), 1);
}

TEST_F(Ladder, ARowInAPushBlocksCellAsksTheBlockAndKeepsItsCode) {
  fixtures::jlev_writer map;
  map.cell(col, base_row - 1, block_code);
  w.map(map);
  auto& first = w.add<kit::recording<kit::test_object>>(col, base_row - 1, kind_push_block);
  auto& last = w.add<kit::recording<kit::test_object>>(col, base_row - 1, kind_push_block);
  auto& gone = w.add<kit::recording<kit::test_object>>(col, base_row - 1, kind_push_block);
  auto& beside = w.add<kit::recording<kit::test_object>>(col + 1, base_row - 1, kind_push_block);
  gone.active = 0;
  // The order matters: of the blocks in the cell, the last active one in the list is asked. gone
  // comes later but is inactive, and beside is in another column.
  for (game_object* p : {&first, &last, &gone, &beside}) pushable_list.add(p);

  grow(1);
  EXPECT_TRUE(w.messages().empty());   // the first row's cell is free
  // The first row ends on tick 18 and the second starts in the same tick, which is when the block
  // is asked.
  w.run(18);
  auto log = w.messages();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].receiver, &last);
  EXPECT_EQ(log[0].type, msg_query);
  EXPECT_EQ(log[0].arg, query_ladder_under);

  w.run(18);
  // The finished row leaves its sprite in the map but not its code, so the block's cell keeps
  // blocking pushes.
  EXPECT_EQ(code(col, base_row - 1), block_code);
  EXPECT_GE(cell_sprite(col, base_row - 1), 0);
  EXPECT_EQ(code(col, base_row), ladder_cell_code);
  EXPECT_EQ(w.objects_of_kind(kind_ladder).size(), 0u);
}

TEST_F(Ladder, MessagesAnswerAsALadderDoes) {
  ladder& l = grow(2);
  struct { uint8_t type; intptr_t arg; intptr_t answer; } cases[] = {
      {msg_query, query_blocks_move, 1}, {msg_query, query_blocks_cell, 1}, {msg_query, query_body, 0},
          {msg_query, query_opens_doors, 0},
      {msg_query, 0, 0},   {msg_hit, hit_remove, 0}, {msg_hit, 0, 0}, {msg_open, 0, 0},
      {msg_push, 0x10000, 0}, {msg_nudge, 0, 1}, {msg_nudge, 1, 1},
  };
  // Remembered to show that none of the messages, hit_remove included, replaces the row under
  // construction.
  int16_t row_sprite = l.sprite;
  for (auto c : cases)
    EXPECT_EQ(w.send(l, c.type, c.arg), c.answer) << int(c.type) << " " << c.arg;
  // Nudges while a row is being built start nothing new.
  EXPECT_EQ(l.sprite, row_sprite);
  EXPECT_EQ(w.scene().in_use(), 1);
  EXPECT_EQ(w.samples().count(sample_cink1), 1);
  EXPECT_EQ(kit::test_world::object_count(), 1);
}

TEST_F(Ladder, AnInactiveLadderStartsNoRow) {
  ladder& l = grow(2);
  l.active = 0;
  // update is called directly, so the world's own handling of inactive objects plays no part. The
  // row in progress is still completed, but no new one follows.
  for (int t = 0; t < 18; ++t) l.update();
  EXPECT_EQ(code(col, base_row), ladder_cell_code);
  EXPECT_EQ(l.moving, 0);
  EXPECT_EQ(l.sprite, -1);
  EXPECT_EQ(w.scene().in_use(), 1);
  l.active = 1;
  // Once active again the ladder needs no tick: the nudge itself starts the next row, whose sprite
  // joins the one kept in the map.
  EXPECT_EQ(w.send(l, msg_nudge, 0), 1);
  EXPECT_EQ(l.moving, 1);
  EXPECT_EQ(w.scene().in_use(), 2);
}

}  // namespace
