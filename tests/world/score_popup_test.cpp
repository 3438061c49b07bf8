// Score popups: text, placement away from the edges, the rise and the clean-up.
#include "tests/kit/test_world.h"
#include "tests/kit/text_recorder.h"
#include "world/motion.h"
#include "world/policy.h"
#include "world/score_popup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace world;

// The game's players as the popups see them, bound while it lives.
class players_binding {
 public:
  // The address of players_ is handed over here, so an object of this class has to stay where it
  // was built for as long as the binding lasts.
  players_binding(int players, const char (*names)[9]) : players_{players, names},
      before_(bind_popup_players(&players_)) {}
  // Puts back whatever was bound before, so bindings can nest and the pointer to players_ does not
  // outlive the object.
  ~players_binding() { bind_popup_players(before_); }

 private:
  // Declared ahead of before_ because members are initialised in declaration order, and the bind
  // call needs this one to be filled in.
  popup_players players_;
  const popup_players* before_;
};

TEST(ScorePopup, TextsOfTimeBonusAndPlayers) {
  // The second name fills its nine bytes and has no terminating zero. A string literal would need
  // a tenth byte, hence the list of letters.
  const char names[2][9] = {"Ann", {'B', 'e', 'r', 't', 'r', 'a', 'm', 'u', 's'}};
  // With two players, -2 picks the first name and -1 the second; with one player both give the
  // plain "Bonus". Zero already counts as a time bonus.
  struct { int players, value; const char* text; } cases[] = {
      {1, 0, "Time bonus\n0"},     {1, 1230, "Time bonus\n1230"}, {1, -2, "Bonus\n250"},
      {2, -2, "Ann\n250"},         {2, -1, "Bertramus\n250"},     // a full 9-byte name
      {2, -3, "Bonus\n250"},       {1, -1, "Bonus\n250"},          // players the game has not
  };
  for (auto c : cases) {
    // Declared before the world, so it is destroyed after it and is still bound while the world is
    // torn down.
    kit::text_recorder texts;
    players_binding players(c.players, names);
    kit::test_world w;
    auto& p = w.add<score_popup>(10, 10, c.value);
    EXPECT_EQ(texts.shown.at(p.mask_slot), c.text) << c.players << " " << c.value;
  }
}

TEST(ScorePopup, ShowsAwayFromTheLevelsEdges) {
  // The side columns move the popup three columns inwards and one row up, and the row limits apply
  // to the result. From (0, 2) it goes to (3, 1) and is then brought back down to row 2; from (36,
  // 23) it goes to (33, 22), and row 22 becomes 20.
  struct { int x, y, shown_x, shown_row; } cases[] = {
      {10, 10, 10, 10}, {0, 10, 3, 9},  {1, 10, 4, 9},   {2, 10, 2, 10}, {35, 10, 35, 10},
      {36, 10, 33, 9},  {40, 5, 37, 4}, {10, 1, 10, 2},  {10, 0, 10, 2}, {10, 2, 10, 2},
      {10, 21, 10, 21}, {10, 22, 10, 20}, {10, 23, 10, 21}, {0, 2, 3, 2}, {36, 23, 33, 20},
  };
  for (auto c : cases) {
    kit::text_recorder texts;
    kit::test_world w;
    auto& p = w.add<score_popup>(c.x, c.y, 5);
    EXPECT_EQ(w.cell_of(p), (kit::cell{c.shown_x, c.shown_row})) << c.x << "," << c.y;
    EXPECT_EQ(p.x, fix(resting_x(c.shown_x)));
    EXPECT_EQ(p.y, fix(resting_y(c.shown_row)));
    const sprite_record& r = w.sprite_of(p);
    EXPECT_EQ(r.x, resting_x(c.shown_x));
    EXPECT_EQ(r.y, resting_y(c.shown_row));
  }
}

TEST(ScorePopup, IsShownBeforeEverythingWithItsText) {
  kit::text_recorder texts;
  kit::test_world w;
  auto& p = w.add<score_popup>(10, 10, 5);
  const auto& f = policy::sprite_flags;
  const sprite_record& r = w.sprite_of(p);
  EXPECT_EQ(r.z, 32000);
  EXPECT_EQ(r.mask, p.mask_slot);
  ASSERT_EQ(texts.renders.size(), 1u);
  EXPECT_EQ(texts.renders[0].scale, 0x10000);   // the caption font at its own size
  EXPECT_EQ(texts.renders[0].space_width, 1);
  EXPECT_EQ(r.flags & (f.allocated | f.visible | f.redraw), f.allocated | f.visible | f.redraw);
  EXPECT_EQ(p.kind, kind_inert);
  EXPECT_EQ(p.state, 1);
  EXPECT_EQ(p.timer, 0);
}

TEST(ScorePopup, RisesFor239TicksAndLeavesOnThe240th) {
  kit::text_recorder texts;
  kit::test_world w;
  auto& p = w.add<score_popup>(10, 10, 5);
  const int32_t start = p.y;
  for (int t = 1; t < 240; ++t) {
    w.tick();
    // 0x3333 is 13107/65536, a little under 0.2 px a tick. The exact product shows that the step
    // is added without drift.
    ASSERT_EQ(p.y, start - t * 0x3333) << t;
    ASSERT_EQ(w.sprite_of(p).y, pixels(p.y)) << t;
  }
  EXPECT_EQ(start - p.y, 239 * 0x3333);   // 47.8 px
  // The start is a whole pixel and the sprite's position is rounded down, so a rise of 47.8 px
  // shows as 48.
  EXPECT_EQ(pixels(start) - w.sprite_of(p).y, 48);
  EXPECT_EQ(w.object_count(), 1);
  w.tick();
  EXPECT_EQ(w.object_count(), 0);
  EXPECT_EQ(w.scene().in_use(), 0);
  EXPECT_TRUE(texts.shown.empty());
}

TEST(ScorePopup, StandsStillOutOfItsLivingState) {
  kit::text_recorder texts;
  kit::test_world w;
  auto& p = w.add<score_popup>(10, 10, 5);
  p.state = 0;
  const int32_t start = p.y;
  // Longer than the 240 ticks a living popup lasts, so neither the rise nor the removal can be
  // merely late.
  w.run(300);
  EXPECT_EQ(p.y, start);
  EXPECT_EQ(w.object_count(), 1);
}

TEST(ScorePopup, IgnoresHitsAndAnswersNoToBlockingQuestions) {
  kit::text_recorder texts;
  kit::test_world w;
  auto& p = w.add<score_popup>(10, 10, 5);
  const intptr_t hits[] = {0, 1, hit_remove, hit_fly_off, hit_crush};
  // Even hit_remove is refused: a popup goes by its own clock.
  for (intptr_t arg : hits) EXPECT_EQ(w.send(p, msg_hit, arg), 0) << arg;
  for (intptr_t q : {query_blocks_move, query_blocks_cell, query_body, query_opens_doors})
    EXPECT_EQ(w.send(p, msg_query, q), 0) << q;
  EXPECT_EQ(w.object_count(), 1);
  EXPECT_EQ(texts.shown.size(), 1u);
}

TEST(ScorePopup, EachPopupHasItsOwnMaskAndFreesIt) {
  kit::text_recorder texts;
  kit::test_world w;
  auto& a = w.add<score_popup>(10, 10, 1);
  auto& b = w.add<score_popup>(12, 10, 2);
  EXPECT_NE(a.mask_slot, b.mask_slot);
  EXPECT_EQ(texts.shown.at(b.mask_slot), "Time bonus\n2");
  int kept = b.mask_slot;
  remove_man(&a);
  EXPECT_EQ(texts.shown.size(), 1u);
  EXPECT_EQ(texts.shown.count(kept), 1u);
  EXPECT_EQ(w.scene().in_use(), 1);
}

TEST(ScorePopup, WithoutItsSceneItEndsTheProgram) {
  // No text_recorder here, so nothing has bound a text scene when the popup wants to draw its
  // text.
  kit::test_world w;
  EXPECT_WORLD_FATAL(w.add<score_popup>(10, 10, 5), "text scene used before it was bound");
}

}  // namespace
