// Keys (glint, questions, taking), padlocks (questions, knock-off flight)
// and cages (cell codes, opening sequence, questions).
#include "tests/kit/test_world.h"
#include "world/cage.h"
#include "world/class_lists.h"
#include "world/door_key.h"
#include "world/level_map.h"
#include "world/padlock.h"
#include "world/policy.h"
#include "world/samples.h"

#include <gtest/gtest.h>

namespace {

using namespace world;

constexpr int group3 = 300;   // the kit's first masks of groups 3 and 4
constexpr int group4 = 400;

// One row of a question table. The message type is part of the row, so that queries can be mixed
// with hits, pushes and openings the object should refuse.
struct question { uint8_t type; intptr_t arg; intptr_t answer; };

// ---- door key

TEST(DoorKey, LiesOnItsCellWithItsColourThroughTheLightRemap) {
  // Both ends of the colour range and one in between. The key masks end at group4 + 79, right
  // before the padlock masks, which start at group4 + 80.
  for (int colour : {0, 3, 7}) {
    kit::test_world w;
    auto& k = w.add<door_key>(6, 9, colour);
    EXPECT_EQ(k.kind, kind_key);
    EXPECT_EQ(k.depth, 8);
    EXPECT_EQ(k.colour, colour);
    EXPECT_EQ(w.cell_of(k), (kit::cell{6, 9}));
    EXPECT_EQ(w.sprite_of(k).mask, group4 + 72 + colour);
    // Without this check the next line could also pass with 0 on both sides.
    EXPECT_NE(w.scene().drawer_slot(drawer_kind::light_remap), 0);
    EXPECT_EQ(w.sprite_of(k).drawer, w.scene().drawer_slot(drawer_kind::light_remap));
  }
}

TEST(DoorKey, GlintRowFollowsTheSineOfTheClock) {
  // 1024 angle units a clock step: a full turn every 64 steps.
  struct { uint32_t t; int row; } cases[] = {
      {0, 4}, {8, 6}, {16, 8}, {24, 6}, {32, 4}, {40, 2}, {48, 0}, {56, 2}, {64, 4}, {0x10010, 8},
  };
  // The row is 4 plus a swing of up to 4, cut towards zero. At step 8 the swing is 2.83, giving 4
  // + 2 = 6; at step 40 it is -2.83, giving 4 - 2 = 2. 0x10010 shows that a clock beyond 16 bits
  // wraps to step 16.
  for (auto c : cases) EXPECT_EQ(key_glint_row(c.t), c.row) << c.t;
  // A stride of 7 shares no factor with the 64 steps of a turn, so the loop meets every phase and
  // also passes 65536.
  for (uint32_t t = 0; t < 70000; t += 7) {
    int row = key_glint_row(t);
    ASSERT_GE(row, 0) << t;
    ASSERT_LE(row, 8) << t;
  }
}

TEST(DoorKey, UpdateWritesTheGlintRowAndMarksAChange) {
  kit::test_world w;
  auto& k = w.add<door_key>(6, 9, 2);
  const uint8_t redraw = policy::sprite_flags.redraw;
  // 99 lies outside the rows 0 to 8 and the redraw flag is cleared, so both results checked below
  // must come from the tick.
  w.scene().edit(k.sprite).user = 99;
  w.scene().edit(k.sprite).flags &= static_cast<uint8_t>(~redraw);
  w.tick();
  EXPECT_GE(w.sprite_of(k).user, 0);
  EXPECT_LE(w.sprite_of(k).user, 8);
  EXPECT_TRUE(w.scene().has_flag(k.sprite, redraw));
}

TEST(DoorKey, AnswersItsQuestions) {
  kit::test_world w;
  auto& k = w.add<door_key>(6, 9, 5);
  // Question 1 is left out because it takes the key. The last row sends 1 with msg_open instead,
  // which must not count as taking.
  question cases[] = {
      {msg_query, 0, 5},   {msg_query, query_blocks_move, 1}, {msg_query, query_blocks_cell, 1},
          {msg_query, query_body, 0},
      {msg_query, query_opens_doors, 0}, {msg_query, 7, 0},   {msg_hit, 0, 0},     {msg_hit, hit_crush, 0},
      {msg_open, 1, 0},
  };
  for (auto c : cases) EXPECT_EQ(w.send(k, c.type, c.arg), c.answer) << int(c.type) << " " << c.arg;
  EXPECT_EQ(w.objects_of_kind(kind_key).size(), 1u);
  EXPECT_EQ(k.moving, 0);
}

TEST(DoorKey, IsTakenOnceAndGone) {
  kit::test_world w;
  auto& k = w.add<door_key>(6, 9, 1);
  // Kept in a local, as the key no longer exists when its sprite slot is checked after the tick.
  int slot = k.sprite;
  std::vector<intptr_t> answers;
  // Two takers in one tick: the key is removed only when the tick ends.
  for (int i = 0; i < 2; ++i) {
    auto& taker = w.add<kit::test_object>(6 + i, 9);
    taker.on_update = [&](kit::test_object&) {
      // The takers ask during their own updates, so both questions reach the key within one tick.
      // The first gets 1; the second must get 0 although the object is still there, or one key
      // would be handed out twice.
      answers.push_back(k.message(msg_query, 1));
      return true;
    };
  }
  w.tick();
  EXPECT_EQ(answers, (std::vector<intptr_t>{1, 0}));
  EXPECT_TRUE(w.objects_of_kind(kind_key).empty());
  EXPECT_EQ(w.samples().count(sample_key), 1);
  EXPECT_FALSE(w.scene().visible(slot));
  EXPECT_FALSE(w.scene().allocated(slot));
}

// ---- padlock

TEST(Padlock, LockedAnswersItsColourAndLittleElse) {
  kit::test_world w;
  auto& p = w.add<padlock>(10, 4, 6);
  EXPECT_EQ(p.kind, kind_padlock);
  EXPECT_EQ(p.depth, 12);
  EXPECT_EQ(p.locked, 1);
  EXPECT_EQ(w.sprite_of(p).mask, group4 + 80 + 6);
  // Type 0 is answered like msg_query, so both the colour and the query_blocks_cell questions
  // appear with each type.
  question cases[] = {
      {msg_query, 0, 6}, {0, 0, 6},          {msg_query, query_blocks_cell, 1}, {0, query_blocks_cell, 1},
      {msg_query, query_blocks_move, 0}, {msg_query, query_body, 0}, {msg_query, query_opens_doors, 0},
          {msg_query, 9, 0},
      {msg_hit, hit_remove, 0}, {msg_push, 0x10000, 0}, {msg_close, 0, 0},
  };
  for (auto c : cases) EXPECT_EQ(w.send(p, c.type, c.arg), c.answer) << int(c.type) << " " << c.arg;
  EXPECT_EQ(w.object_count(), 1);
  EXPECT_EQ(p.moving, 0);
}

TEST(Padlock, KnockedOffItAnswersNothing) {
  kit::test_world w;
  auto& p = w.add<padlock>(10, 4, 6);
  EXPECT_EQ(w.send(p, msg_open, 77), 0);
  EXPECT_EQ(p.locked, 0);
  EXPECT_EQ(p.kind, kind_inert);
  EXPECT_EQ(p.moving, 1);
  EXPECT_EQ(p.state, 1);
  // 0x70000 is 7.0 in 16.16 fixed point, the speed of the first climb. layer holds the depth of 12
  // in the same format.
  EXPECT_EQ(p.timer, 0x70000);
  EXPECT_EQ(p.layer, 12 * 0x10000);
  EXPECT_EQ(w.samples().count(sample_oing), 1);
  for (intptr_t arg : {intptr_t{0}, query_blocks_cell}) {
    EXPECT_EQ(w.send(p, msg_query, arg), 0);
    EXPECT_EQ(w.send(p, 0, arg), 0);
  }
  // A second opening must not start the flight again, so the sound count stays at 1 and the timer
  // at 7.0.
  EXPECT_EQ(w.send(p, msg_open, 0), 0);
  EXPECT_EQ(w.samples().count(sample_oing), 1);
  EXPECT_EQ(p.timer, 0x70000);
}

TEST(Padlock, FliesOffAwayFromTheScreensMiddle) {
  // Columns are 20 pixels wide and column 10 rests at 230, so column 18 is at 390 and column 19 at
  // 410, on either side of the middle at 400. The left half drifts right and the right half left.
  struct { int cell_x; int8_t drift; } cases[] = {{1, 1}, {18, 1}, {19, -1}, {36, -1}};
  for (auto c : cases) {
    kit::test_world w;
    auto& p = w.add<padlock>(c.cell_x, 4, 0);
    int x0 = w.pixel_of(p).x;
    w.send(p, msg_open, 0);
    EXPECT_EQ(p.drift, c.drift) << c.cell_x;
    // The drift is 2 pixels a tick, which makes 10 after five ticks.
    w.run(5);
    EXPECT_EQ(w.pixel_of(p).x, x0 + 10 * c.drift) << c.cell_x;
  }
  kit::test_world w;
  auto& p = w.add<padlock>(18, 4, 0);
  p.x = 400 << 16;   // the middle itself counts as the right half
  w.send(p, msg_open, 0);
  EXPECT_EQ(p.drift, -1);
}

TEST(Padlock, RisesSlowingThenFallsOutOfTheLevel) {
  kit::test_world w;
  auto& p = w.add<padlock>(10, 4, 3);
  int sprite = p.sprite;
  w.send(p, msg_open, 0);
  int32_t y = p.y;
  int ticks = 0;
  // Rising: 7.0 pixels less 0.3 a tick, the depth one less each tick.
  for (; p.state == 1; ++ticks) {
    w.tick();
    EXPECT_EQ(p.depth, 12 - ticks - 1);
    if (p.state == 1) {
      EXPECT_LT(p.y, y) << ticks;
      y = p.y;
    }
  }
  EXPECT_EQ(ticks, 22);   // 7.0 - 22 x 0.3 drops below 0.5
  EXPECT_EQ(p.state, 3);
  EXPECT_EQ(p.y, y);   // the turn itself does not move it
  // Of the 22 ticks only 21 move the padlock sideways, as the turning tick leaves it in place: 230
  // + 42 = 272.
  EXPECT_EQ(w.pixel_of(p).x, 230 + 2 * 21);
  int x = w.pixel_of(p).x;
  padlock* alive = &p;
  int falls = 0;
  // The padlock is deleted when it leaves the level, so alive may be used only while the object
  // count is 1. The limit of 200 ends the loop if it never leaves.
  while (w.object_count() == 1 && falls < 200) {
    // The falling speed is capped at 30 pixels a tick.
    EXPECT_LE(alive->timer, 30 << 16);
    w.tick();
    ++falls;
    if (w.object_count() == 1) {
      EXPECT_GT(alive->y, y);
      y = alive->y;
      x += 2;
      EXPECT_EQ(w.pixel_of(*alive).x, x);
    }
  }
  EXPECT_EQ(w.object_count(), 0);
  // y still holds the last position seen before the deletion; the object itself can no longer be
  // read.
  EXPECT_GE(y >> 16, 560);
  EXPECT_FALSE(w.scene().allocated(sprite));
}

// ---- cage

struct Cage : ::testing::Test {
  kit::test_world w;
  static uint8_t code(int x, int y) { return cell_code_at(current_map, x, y); }
};

TEST_F(Cage, JoinsTheListAndClearsItsCellOnTheFirstTick) {
  // A code is placed first to show when it goes: creating the cage leaves it alone, and the first
  // tick clears it. After that tick the cage stops moving but stays active.
  set_cell_code(current_map, 12, 5, 9);
  auto& c = w.add<cage>(12, 5);
  EXPECT_EQ(c.kind, kind_inert);
  EXPECT_EQ(c.depth, 15);
  EXPECT_EQ(w.sprite_of(c).mask, group3);
  EXPECT_EQ(cage_list.count, 1);
  EXPECT_EQ(cage_list.at(0), &c);
  EXPECT_EQ(c.state, idle);
  EXPECT_EQ(c.moving, 1);
  EXPECT_EQ(code(12, 5), 9);
  w.tick();
  EXPECT_EQ(code(12, 5), 0);
  EXPECT_EQ(c.moving, 0);
  EXPECT_EQ(c.active, 1);
}

TEST_F(Cage, OpensAfterThirtyTicksAndLiftsThroughEightFrames) {
  auto& c = w.add<cage>(12, 5);
  // This tick lets the cage do its first update and come to rest, so that the ticks counted below
  // belong to the opening alone.
  w.tick();
  EXPECT_EQ(w.send(c, msg_open, 0), 1);
  for (int t = 1; t <= 29; ++t) {
    w.tick();
    EXPECT_EQ(c.state, 20) << t;
    EXPECT_EQ(w.send(c, msg_query, 0), 0) << t;
  }
  EXPECT_EQ(w.samples().count(sample_rails), 0);
  // Tick 30 starts the lift and shows its first frame at once.
  for (int t = 30; t <= 61; ++t) {
    w.tick();
    EXPECT_EQ(c.state, 47) << t;
    EXPECT_EQ(w.send(c, msg_query, 0), 1) << t;
    // The timer runs from 1 at tick 30 to 31 at tick 60 and stays there at tick 61, when the cell
    // gets its open code and the cage goes inactive.
    int timer = t == 61 ? 31 : t - 29;
    EXPECT_EQ(c.timer, timer) << t;
    // Four timer steps make a frame: at tick 45 the timer is 16, which shows frame 4. Stopping at
    // 31 keeps the last frame at 31 / 4 = 7.
    EXPECT_EQ(w.sprite_of(c).mask, group3 + timer / 4) << t;
    EXPECT_EQ(code(12, 5), t == 61 ? open_cage_code : 0) << t;
    EXPECT_EQ(c.active, t == 61 ? 0 : 1) << t;
  }
  EXPECT_EQ(w.samples().count(sample_rails), 1);
  w.run(10);
  EXPECT_EQ(c.timer, 31);
  EXPECT_EQ(w.sprite_of(c).mask, group3 + 7);
  // An inactive cage still receives messages, so the open state can be asked for long after the
  // lift has ended.
  EXPECT_EQ(w.send(c, msg_query, 0), 1);
  EXPECT_EQ(code(12, 5), open_cage_code);
}

TEST_F(Cage, ASecondOpeningRestartsTheSequence) {
  auto& c = w.add<cage>(12, 5);
  w.send(c, msg_open, 0);
  // Forty ticks are enough for the wait of 30 and part of the lift, which ends at tick 61, so the
  // second opening comes in the middle of it.
  w.run(40);
  ASSERT_EQ(c.state, 47);
  EXPECT_EQ(w.send(c, msg_open, 3), 1);
  EXPECT_EQ(c.state, 20);
  EXPECT_EQ(c.timer, 0);
  EXPECT_EQ(w.send(c, msg_query, 0), 0);
  w.run(29);
  EXPECT_EQ(c.state, 20);
  w.tick();
  EXPECT_EQ(c.state, 47);
  // The restarted sequence waits its full 30 ticks again, and the sound is played a second time
  // when the lift begins.
  EXPECT_EQ(w.samples().count(sample_rails), 2);
}

TEST_F(Cage, AnswersItsQuestions) {
  auto& c = w.add<cage>(12, 5);
  w.tick();
  question cases[] = {
      {msg_query, 0, 0},   {msg_query, query_blocks_cell, 1}, {msg_query, query_blocks_move, 0},
          {msg_query, query_body, 0},
      {msg_query, query_opens_doors, 0}, {msg_query, 12, 0},  {msg_hit, hit_remove, 0},
          {msg_push, 0x10000, 0},
      {msg_raise, 0, 0},
  };
  for (auto q : cases) EXPECT_EQ(w.send(c, q.type, q.arg), q.answer) << int(q.type) << " " << q.arg;
  EXPECT_EQ(w.object_count(), 1);
  EXPECT_EQ(w.cell_of(c), (kit::cell{12, 5}));
  EXPECT_EQ(c.moving, 0);
}

TEST_F(Cage, CagesBeyondTheListStillWork) {
  // cage_list has room for 20, so the cage in column 21 is created without being listed. The count
  // must stop at 20 and the creation must not fail.
  for (int i = 0; i < 21; ++i) w.add<cage>(1 + i, 5);
  EXPECT_EQ(cage_list.count, 20);
  w.tick();
  EXPECT_EQ(code(21, 5), 0);
}

}  // namespace
