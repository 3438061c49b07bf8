// Isles: taking their cells, choosing a direction, sliding to the next solid
// cell, carrying what stands on them and putting back the codes they cover.
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/isle.h"
#include "world/level_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace world;
using kit::cell;

constexpr int group3 = 300;   // the kit's first mask of group 3
constexpr int row = 8;
constexpr uint8_t wall = 1;
constexpr uint8_t blocker_above = 2;   // blocks pushes, not solid

// Row 8 holds a distinct, open code in every column (40 + x), with walls at
// the columns given; the isle's left cell starts at column 12.
struct lake : kit::test_world {
  explicit lake(std::vector<int> walls, int start = 12) {
    fixtures::jlev_writer m;
    // Each column gets its own code, so a code put back in the wrong column shows up. Columns 12
    // and 13 hold 52 and 53.
    for (int x = 0; x < 37; ++x) m.cell(x, row, static_cast<uint8_t>(40 + x));
    for (int x : walls) m.cell(x, row, wall);
    map(m);
    occupation_flags(0);
    define(wall, cell_solid | cell_floor);
    define(blocker_above, cell_blocks_push);
    // Copied before the isle is added, since its first tick overwrites two of these cells.
    for (int x = 0; x < 37; ++x) before.push_back(cell_code_at(current_map, x, row));
    i = &add<isle>(start, row);
    tick();   // takes its cells
  }
  // 1 means the isle accepted the push and set off, 0 that it refused.
  intptr_t push() { return send(*i, msg_push, 0); }
  // Row 8 as it should be with the isle resting at `left`.
  std::vector<uint8_t> row_with_isle_at(int left) const {
    // Starts from the untouched row, so a comparison also proves that every cell the isle has left
    // got its old code back.
    std::vector<uint8_t> r = before;
    r[left] = r[left + 1] = isle_cell_code;
    return r;
  }
  static std::vector<uint8_t> row_now() {
    std::vector<uint8_t> r;
    for (int x = 0; x < 37; ++x) r.push_back(cell_code_at(current_map, x, row));
    return r;
  }
  // Returns the ticks taken, which the tests use to check the speed.
  int slide() { return run_until([&] { return !i->moving; }); }
  std::vector<uint8_t> before;
  // Points to the object the world created; lake does not delete it.
  isle* i;
};

// An object that takes its cell (answers query_body).
kit::test_object& obstacle(kit::test_world& w, int x, int y) {
  auto& o = w.add<kit::test_object>(x, y);
  // Says yes to query_body alone and leaves other messages to the default handler, so it differs
  // from a plain test object in that one answer.
  o.on_message = [](kit::test_object& self, uint8_t type, intptr_t arg) -> intptr_t {
    if (type == msg_query && arg == query_body) return 1;
    return object_message(self, type, arg);
  };
  return o;
}

TEST(Isle, TwoHalvesPlacedSideBySideAndListed) {
  kit::test_world w;
  auto& i = w.add<isle>(7, 5);
  EXPECT_EQ(isle_list.count, 1);
  EXPECT_EQ(isle_list.at(0), &i);
  EXPECT_EQ(i.kind, kind_isle);
  EXPECT_EQ(i.depth, 0);
  // 2 pixels a tick with 16 fraction bits, so a cell 20 pixels wide takes ten ticks.
  EXPECT_EQ(i.speed, 0x20000);
  EXPECT_EQ(i.state, idle);
  EXPECT_EQ(i.moving, 1);
  EXPECT_EQ(i.sprite, i.sprites[0]);
  const sprite_record& l = w.scene().sprite(i.sprites[0]);
  const sprite_record& r = w.scene().sprite(i.sprites[1]);
  const int X = resting_x(7), Y = resting_y(5);
  EXPECT_EQ(l.mask, group3 + 8);
  EXPECT_EQ(r.mask, group3 + 9);
  EXPECT_EQ((cell{l.x, l.y}), (cell{X, Y}));
  EXPECT_EQ((cell{r.x, r.y}), (cell{X + 20, Y}));
  EXPECT_EQ(l.z, (X - Y + 612) * 16 + 150);
  // The right half lies 20 pixels further right, which puts its z 20 * 16 = 320 above the left
  // half's.
  EXPECT_EQ(r.z, (X + 20 - Y + 612) * 16 + 150);
  EXPECT_TRUE(w.scene().visible(i.sprites[1]));
}

TEST(Isle, FirstUpdateTakesItsTwoCells) {
  lake w({});
  // Having taken its cells the isle is at rest, the condition for accepting a push.
  EXPECT_EQ(w.i->moving, 0);
  EXPECT_EQ(w.i->under[0], 52);
  EXPECT_EQ(w.i->under[1], 53);
  EXPECT_EQ(w.row_now(), w.row_with_isle_at(12));
  EXPECT_EQ(w.send(*w.i, msg_query, query_body), 0);
}

TEST(Isle, WithBothSidesFreeSlidesLeftToTheFirstSolidCell) {
  lake w({5, 20});
  EXPECT_EQ(w.push(), 1);
  EXPECT_EQ(w.i->state, step_left);
  // The cell changes as soon as the push is accepted, while the picture still has the whole step
  // to travel.
  EXPECT_EQ(w.cell_of(*w.i), (cell{11, row}));
  EXPECT_EQ(cell_code_at(current_map, 11, row), isle_cell_code);   // reserved ahead
  EXPECT_EQ(w.slide(), 60);   // six cells, ten ticks each
  // Column 5 is the wall, so the left half stops at 6 after six steps from 12.
  EXPECT_EQ(w.cell_of(*w.i), (cell{6, row}));
  EXPECT_EQ(w.pixel_of(*w.i), (cell{resting_x(6), resting_y(row)}));
  EXPECT_EQ(w.row_now(), w.row_with_isle_at(6));
  // The saved codes follow the isle: 40 + 6 and 40 + 7, no longer the 52 and 53 it covered at the
  // start.
  EXPECT_EQ(w.i->under[0], 46);
  EXPECT_EQ(w.i->under[1], 47);
  const sprite_record& r = w.scene().sprite(w.i->sprites[1]);
  EXPECT_EQ(r.x, resting_x(7));
  // Unlike at creation, z has no extra 150 after a slide.
  EXPECT_EQ(r.z, (resting_x(6) + 20 + 612 - resting_y(row)) * 16);
}

TEST(Isle, KeepsTheMapRightAtEveryStep) {
  lake w({9, 20});
  w.push();
  for (int left = 11; left >= 10; --left) {
    // In mid-step the isle holds three cells: the two it is leaving and the one reserved ahead.
    // With left at 11 these are 11, 12 and 13; ten ticks later 13 has its code back and 10 is
    // taken in the same tick.
    std::vector<uint8_t> expect = w.row_with_isle_at(left + 1);
    expect[left] = isle_cell_code;
    EXPECT_EQ(w.row_now(), expect) << left;
    w.run(10);
  }
  EXPECT_EQ(w.row_now(), w.row_with_isle_at(10));
}

TEST(Isle, GoesRightWhenTheLeftIsTakenAndBackAgain) {
  lake w({11, 17});
  EXPECT_EQ(w.push(), 1);
  EXPECT_EQ(w.i->state, step_right);
  // Going right, the cell reserved is the one beyond the right half, so column 14 and not 13.
  EXPECT_EQ(cell_code_at(current_map, 14, row), isle_cell_code);
  EXPECT_EQ(w.slide(), 30);
  // The right half stops at 16, before the wall at 17, which leaves the left half at 15 after
  // three steps.
  EXPECT_EQ(w.cell_of(*w.i), (cell{15, row}));
  EXPECT_EQ(w.row_now(), w.row_with_isle_at(15));
  EXPECT_EQ(w.push(), 1);
  EXPECT_EQ(w.i->state, step_left);
  w.slide();
  EXPECT_EQ(w.row_now(), w.row_with_isle_at(12));
  // The covered codes must survive the round trip: back at column 12 the isle has to hold the same
  // two it started with.
  EXPECT_EQ(w.i->under[0], 52);
  EXPECT_EQ(w.i->under[1], 53);
}

TEST(Isle, ChoosesItsWayOrIsRefused) {
  // The isle lies on columns 12 and 13, so 11 and 14 are the cells that decide. A wall and an
  // object that takes the cell count alike, and left wins when both sides are free.
  struct {
    const char* name;
    std::vector<int> walls;
    int left_obstacle, right_obstacle;   // column of an object taking the cell, 0 none
    intptr_t answer;
    uint8_t state;
  } cases[] = {
      {"both free", {}, 0, 0, 1, step_left},
      {"left wall", {11}, 0, 0, 1, step_right},
      {"left taken", {}, 11, 0, 1, step_right},
      {"boxed in by walls", {11, 14}, 0, 0, 0, idle},
      {"left wall, right taken", {11}, 0, 14, 0, idle},
      {"left taken, right wall", {14}, 11, 0, 0, idle},
      {"only the right taken", {}, 0, 14, 1, step_left},
  };
  for (const auto& c : cases) {
    lake w(c.walls);
    if (c.left_obstacle) obstacle(w, c.left_obstacle, row);
    if (c.right_obstacle) obstacle(w, c.right_obstacle, row);
    EXPECT_EQ(w.push(), c.answer) << c.name;
    EXPECT_EQ(w.i->state, c.state) << c.name;
    if (!c.answer) {
      // A refusal must leave no cell reserved.
      EXPECT_EQ(w.row_now(), w.row_with_isle_at(12)) << c.name;
    }
  }
}

TEST(Isle, RefusedWhileSlidingAndUnderARowThatBlocksPushes) {
  {
    lake w({5});
    ASSERT_EQ(w.push(), 1);
    w.run(3);
    // Three of the ten ticks into a step, a second push is turned down and does not disturb the
    // direction.
    EXPECT_EQ(w.push(), 0);
    EXPECT_EQ(w.i->state, step_left);
  }
  // The push is refused when both cells above the isle block pushes; one open cell above either
  // half is enough to let it go.
  struct { bool left, right; intptr_t answer; } cases[] = {
      {true, true, 0}, {true, false, 1}, {false, true, 1},
  };
  for (auto c : cases) {
    lake w({5});
    if (c.left) set_cell_code(current_map, 12, row - 1, blocker_above);
    if (c.right) set_cell_code(current_map, 13, row - 1, blocker_above);
    EXPECT_EQ(w.push(), c.answer) << c.left << c.right;
  }
}

TEST(Isle, BeforeItsFirstUpdateItIsStillSettling) {
  kit::test_world w;
  auto& i = w.add<isle>(12, row);
  // Without a tick the isle has not taken its cells and still counts as moving, so it refuses.
  EXPECT_EQ(w.send(i, msg_push, 0), 0);
}

TEST(Isle, CarriesWhatStandsOnItEachCellAtItsSpeed) {
  lake w({8});
  auto& left = w.add<kit::recording<kit::test_object>>(12, row - 1);
  auto& right = w.add<kit::recording<kit::test_object>>(13, row - 1);
  // Column 15 is past the right half at 13, so this one must be left behind without a message.
  auto& beside = w.add<kit::recording<kit::test_object>>(15, row - 1);
  ASSERT_EQ(w.push(), 1);
  w.slide();
  EXPECT_EQ(w.cell_of(*w.i), (cell{9, row}));
  EXPECT_EQ(w.cell_of(left), (cell{9, row - 1}));
  EXPECT_EQ(w.cell_of(right), (cell{10, row - 1}));
  EXPECT_EQ(w.pixel_of(left), (cell{resting_x(9), resting_y(row - 1)}));
  for (const game_object* o : {&left, &right}) {
    std::vector<kit::received> got = w.messages(o);
    // One push for each of the three cells from 12 to 9, not one for each of the thirty ticks.
    ASSERT_EQ(got.size(), 3u);
    for (const auto& m : got) {
      EXPECT_EQ(m.type, msg_push);
      EXPECT_EQ(m.arg, -0x20000);
    }
  }
  EXPECT_TRUE(w.messages(&beside).empty());
}

TEST(Isle, CarriesToTheRightWithAPositiveSpeed) {
  lake w({11, 16});
  auto& rider = w.add<kit::recording<kit::test_object>>(13, row - 1);
  ASSERT_EQ(w.push(), 1);
  w.slide();
  // The wall at 16 stops the isle after two cells, so the rider goes from 13 to 15 and gets two
  // pushes.
  EXPECT_EQ(w.cell_of(rider), (cell{15, row - 1}));
  std::vector<kit::received> got = w.messages(&rider);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].arg, 0x20000);
}

TEST(Isle, ObjectsInItsWayAreNotAskedWhileItSlides) {
  lake w({5});
  // Three columns from the isle when it is pushed, so it is not in the cell examined at the start;
  // the slide then passes through it and stops at the wall.
  auto& in_path = w.add<kit::recording<kit::test_object>>(9, row);
  ASSERT_EQ(w.push(), 1);
  w.slide();
  EXPECT_EQ(w.cell_of(*w.i), (cell{6, row}));
  EXPECT_TRUE(w.messages(&in_path).empty());
}

TEST(Isle, AnswersQuestionsAndIgnoresHits) {
  lake w({5});
  struct { intptr_t question, answer; } cases[] = {
      {query_blocks_move, 1}, {query_blocks_cell, 1}, {query_body, 0}, {query_opens_doors, 0}, {0, 0},
          {query_sets_off, 0},
  };
  for (auto c : cases) EXPECT_EQ(w.send(*w.i, msg_query, c.question), c.answer) << c.question;
  for (intptr_t hit : {intptr_t(0), intptr_t(hit_remove), intptr_t(hit_fly_off)})
    EXPECT_EQ(w.send(*w.i, msg_hit, hit), 0) << hit;
  // Gives a removal caused by the hits a tick to take effect before the isle is looked for.
  w.tick();
  EXPECT_EQ(w.i->active, 1);
  EXPECT_EQ(isle_list.at(0), w.i);
}

}  // namespace
