// Bonuses (glint, bounce, collection) and hint hands (bob, lifetime, removal).
#include "tests/kit/test_world.h"
#include "world/bonus.h"
#include "world/hint_hand.h"
#include "world/policy.h"

#include <gtest/gtest.h>

namespace {

using namespace world;

constexpr int group4 = 400;   // the kit's first mask of group 4

// Lets a test see whether the next tick itself marks the sprite, since a mark left from earlier
// would hide the difference. The cast brings the complement back from int to the width of the
// flags.
void clear_redraw(kit::test_world& w, const game_object& o) {
  w.scene().edit(o.sprite).flags &= static_cast<uint8_t>(~policy::sprite_flags.redraw);
}

bool redraw_marked(kit::test_world& w, const game_object& o) {
  return w.scene().has_flag(o.sprite, policy::sprite_flags.redraw);
}

TEST(Bonus, ObjectCodesGiveTheirValues) {
  struct { int code, value; } cases[] = {
      {63, -1}, {64, 0}, {66, 2}, {69, 5}, {70, -1}, {99, -1}, {100, 8}, {105, 13}, {106, -1},
  };
  // Two ranges of codes are bonuses: 64 to 69 give code - 64, and 100 to 105 give code - 92, so 66
  // is 2 and 105 is 13. The codes just outside them give -1.
  for (auto c : cases) EXPECT_EQ(bonus_value(c.code), c.value) << c.code;
}

TEST(Bonus, EachValueShowsItsSpriteAndEntersItsState) {
  struct { int value, first; uint8_t state; } cases[] = {
      {0, 130, idle}, {1, 135, idle}, {2, 88, step_up}, {3, 406, idle}, {4, 0, idle},
      {7, 0, idle},   {8, 1273, idle}, {13, 1278, idle},
  };
  for (auto c : cases) {
    kit::test_world w;
    auto& b = w.add<bonus>(5, 7, c.value);
    EXPECT_EQ(b.kind, kind_bonus);
    EXPECT_EQ(b.depth, 12);
    EXPECT_EQ(b.value, c.value);
    // Value 2 is the one case here that starts in step_up instead of idle; it is also the kind
    // that bounces.
    EXPECT_EQ(b.state, c.state) << c.value;
    EXPECT_EQ(b.moving, 1);
    EXPECT_EQ(b.glint_drawer, 0);
    EXPECT_LT(b.timer, 255);
    EXPECT_EQ(w.sprite_of(b).mask, group4 + c.first) << c.value;
    EXPECT_EQ(b.base_frame, group4 + c.first);
    EXPECT_EQ(w.cell_of(b), (kit::cell{5, 7}));
  }
}

TEST(Bonus, GlintsThroughTheLightRemapOneQuarterOfEvery128Ticks) {
  kit::test_world w;
  auto& b = w.add<bonus>(5, 7, 0);
  // The first tick brings the timer to 128, a multiple of 128, where a glint starts. From there t
  // is the timer modulo 128, and the glint lasts while t is below 32.
  b.timer = 127;
  ASSERT_EQ(w.scene().drawer_slot(drawer_kind::light_remap), 0);
  for (int t = 0; t < 32; ++t) {
    w.tick();
    EXPECT_EQ(b.glint_drawer, 1) << t;
    EXPECT_EQ(w.sprite_of(b).drawer, w.scene().drawer_slot(drawer_kind::light_remap)) << t;
    // The remap row climbs from 0 to 15 and comes back down: t = 15 and t = 16 both give 15, and t
    // = 31 gives 0.
    EXPECT_EQ(w.sprite_of(b).user, t < 16 ? t : 31 - t) << t;
  }
  // The slot was 0 before the first glint, so the remap drawer is registered only when needed.
  // Without this check, a drawer that was never registered would also satisfy the comparisons in
  // the loop.
  EXPECT_NE(w.scene().drawer_slot(drawer_kind::light_remap), 0);
  clear_redraw(w, b);
  w.tick();   // timer 160: the glint ends
  EXPECT_EQ(b.glint_drawer, 0);
  EXPECT_EQ(w.sprite_of(b).drawer, 0);
  // The end of the glint must mark the sprite once more, or the last lit picture would stay on
  // screen.
  EXPECT_TRUE(redraw_marked(w, b));
  for (int t = 161; t < 256; ++t) {
    clear_redraw(w, b);
    w.tick();
    EXPECT_EQ(w.sprite_of(b).drawer, 0) << t;
    EXPECT_FALSE(redraw_marked(w, b)) << t;
  }
  w.tick();   // timer 256: the next glint
  EXPECT_EQ(b.glint_drawer, 1);
  EXPECT_EQ(w.sprite_of(b).user, 0);
}

TEST(Bonus, TheSpriteIsRedrawnOnlyWhenTheGlintRowChanges) {
  kit::test_world w;
  auto& b = w.add<bonus>(5, 7, 3);
  b.timer = 143;   // next tick t = 16: row 15, as at t = 15
  // Stands in for the row that t = 15 would have left, so that the coming tick computes the same
  // row and has nothing to redraw.
  w.scene().edit(b.sprite).user = 15;
  clear_redraw(w, b);
  w.tick();
  EXPECT_EQ(w.sprite_of(b).user, 15);
  EXPECT_FALSE(redraw_marked(w, b));
  // Now t = 17 gives row 31 - 17 = 14, a change, and the sprite is marked.
  w.tick();
  EXPECT_EQ(w.sprite_of(b).user, 14);
  EXPECT_TRUE(redraw_marked(w, b));
}

TEST(Bonus, TheStillKindNeverGlints) {
  kit::test_world w;
  auto& b = w.add<bonus>(5, 7, 1);
  w.run(300);
  EXPECT_EQ(b.glint_drawer, 0);
  EXPECT_EQ(w.sprite_of(b).drawer, 0);
  EXPECT_EQ(w.sprite_of(b).user, 0);
  EXPECT_EQ(w.sprite_of(b).mask, group4 + 135);
}

TEST(Bonus, TheBouncingKindBouncesInsteadOfGlinting) {
  constexpr int bounce[8] = {0, 1, 2, 3, 3, 2, 2, 1};
  kit::test_world w;
  auto& b = w.add<bonus>(5, 7, 2);
  b.timer = 0;
  for (int t = 1; t <= 300; ++t) {
    w.tick();
    // Each offset holds for two ticks and the cycle repeats after 16. At t = 6 the index is 3, so
    // the mask is 400 + 88 + 3 = 491.
    ASSERT_EQ(w.sprite_of(b).mask, group4 + 88 + bounce[(t / 2) & 7]) << t;
    // The 300 ticks run through timer values 128 to 159 and 256 to 287, where other kinds would
    // glint.
    ASSERT_EQ(w.sprite_of(b).drawer, 0) << t;
  }
}

TEST(Bonus, AnswersItsQuestions) {
  kit::test_world w;
  auto& b = w.add<bonus>(5, 7, 9);
  // Question 0 asks for the value, here 9; the other questions are answered with yes or no.
  struct { intptr_t question, answer; } cases[] = {{0, 9}, {query_blocks_move, 1}, {query_blocks_cell, 1},
                                                   {query_body, 0}, {query_opens_doors, 0}};
  for (auto c : cases) EXPECT_EQ(w.send(b, msg_query, c.question), c.answer) << c.question;
}

TEST(Bonus, OnlyTheCollectingHitTakesIt) {
  kit::test_world w;
  auto& b = w.add<bonus>(5, 7, 0);
  const intptr_t others[] = {1, 2, hit_remove};
  for (intptr_t arg : others) EXPECT_EQ(w.send(b, msg_hit, arg), 0);
  EXPECT_EQ(w.objects_of_kind(kind_bonus).size(), 1u);
  EXPECT_EQ(w.scene().in_use(), 1);
  EXPECT_EQ(w.samples().count(sample_bonus0), 0);

  EXPECT_EQ(w.send(b, msg_hit, 0), 1);
  EXPECT_EQ(w.objects_of_kind(kind_bonus).size(), 0u);
  EXPECT_EQ(w.scene().in_use(), 0);
  EXPECT_EQ(w.samples().played(), (std::vector<kit::played_sample>{{sample_bonus0, sample_full_volume}}));
}

TEST(Bonus, TwoCollectorsInOneTickTakeItOnce) {
  kit::test_world w;
  auto& b = w.add<bonus>(5, 7, 0);
  std::vector<intptr_t> answers;
  auto& collector = w.add<kit::test_object>(6, 7);
  collector.on_update = [&](kit::test_object&) {
    if (answers.empty()) {
      // Both hits come from inside one update, while the taken bonus still exists as an object.
      // The second must answer 0, or the bonus would be counted and heard twice.
      answers.push_back(b.message(msg_hit, 0));
      answers.push_back(b.message(msg_hit, 0));
    }
    return true;
  };
  w.tick();
  EXPECT_EQ(answers, (std::vector<intptr_t>{1, 0}));
  EXPECT_EQ(w.samples().count(sample_bonus0), 1);
  EXPECT_EQ(w.objects_of_kind(kind_bonus).size(), 0u);
}

TEST(HintHand, CodeGivesDirectionAndStyle) {
  struct { int code; uint8_t direction; int mask; } cases[] = {
      {0, 0, 115}, {3, 3, 118}, {5, 1, 132}, {10, 2, 1165}, {15, 3, 1162},
      {17, 1, 116},   // a code past the four styles keeps within them
  };
  for (auto c : cases) {
    kit::test_world w;
    // The code modulo 4 is the direction and code / 4 picks the style: 10 is direction 2 in style
    // 2, mask 1163 + 2. Code 17 would be style 4 and wraps to style 0, giving 115 + 1.
    auto& h = w.add<hint_hand>(8, 4, c.code, 0);
    EXPECT_EQ(h.hand_direction, c.direction) << c.code;
    EXPECT_EQ(w.sprite_of(h).mask, group4 + c.mask) << c.code;
    EXPECT_EQ(h.kind, kind_hint_hand);
    EXPECT_EQ(h.depth, 0);
    EXPECT_EQ(h.state, idle);
    EXPECT_EQ(h.timer, 0);
    EXPECT_EQ(h.moving, 1);
    EXPECT_EQ(w.sprite_of(h).z, (resting_x(8) - resting_y(4) + 624) * 16 + 150);
  }
}

TEST(HintHand, BobsAlongItsDirection) {
  constexpr int bob[16] = {-6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 4, 2, -2, -4};
  for (int d = 0; d < 4; ++d) {
    kit::test_world w;
    auto& h = w.add<hint_hand>(8, 4, d, 0);
    const sprite_record start = w.sprite_of(h);
    // Even directions move along x and odd ones along y; directions 0 and 1 add the offset, 2 and
    // 3 subtract it.
    bool along_x = d % 2 == 0;
    EXPECT_EQ(h.base, along_x ? start.x : start.y);
    int sign = d < 2 ? 1 : -1;
    for (int t = 1; t <= 40; ++t) {
      w.tick();
      const sprite_record r = w.sprite_of(h);
      // Offsets are added to the fixed base, not to the current position, so nothing accumulates.
      // An offset lasts two ticks and the cycle 32, so 40 ticks include the wrap at t = 32, back
      // to -6.
      int expected = h.base + sign * bob[(t / 2) & 15];
      ASSERT_EQ(along_x ? r.x : r.y, expected) << d << " " << t;
      ASSERT_EQ(along_x ? r.y : r.x, along_x ? start.y : start.x) << d << " " << t;
    }
  }
}

TEST(HintHand, LifetimeEndsItOrNever) {
  kit::test_world w;
  // The last argument is the lifetime in ticks. It counts down to 1 after 29 ticks and the 30th
  // removes the hand, while 0 means that it stays for good.
  auto& timed = w.add<hint_hand>(8, 4, 0, 30);
  auto& lasting = w.add<hint_hand>(9, 4, 1, 0);
  w.run(29);
  EXPECT_EQ(w.objects_of_kind(kind_hint_hand).size(), 2u);
  EXPECT_EQ(timed.lifetime, 1);
  w.tick();
  EXPECT_EQ(w.objects_of_kind(kind_hint_hand), (std::vector<game_object*>{&lasting}));
  EXPECT_EQ(w.scene().in_use(), 1);
  w.run(2000);
  EXPECT_EQ(w.objects_of_kind(kind_hint_hand).size(), 1u);
}

TEST(HintHand, BlocksNothingAndLeavesOnHandOff) {
  kit::test_world w;
  auto& h = w.add<hint_hand>(8, 4, 6, 0);
  const intptr_t args[] = {0, 1, hit_remove, query_blocks_move, query_blocks_cell, query_body,
                           query_opens_doors};
  for (uint8_t type = msg_hit; type <= msg_raise; ++type)
    for (intptr_t arg : args)
      EXPECT_EQ(w.send(h, type, arg), 0) << int(type) << " " << arg;
  // The same number sent as a query does nothing: the hand leaves only when hit_hand_off arrives
  // as a hit.
  EXPECT_EQ(w.send(h, msg_query, hit_hand_off), 0);
  EXPECT_EQ(w.objects_of_kind(kind_hint_hand).size(), 1u);
  EXPECT_EQ(w.send(h, msg_hit, hit_hand_off), 1);
  EXPECT_EQ(w.objects_of_kind(kind_hint_hand).size(), 0u);
  EXPECT_EQ(w.scene().in_use(), 0);
}

}  // namespace
