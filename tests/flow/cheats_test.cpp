// The cheat codes: matching the typed letters and each code's effect on a
// running level.
#include "flow/cheats.h"

#include "tests/world/player_fixture.h"
#include "world/class_lists.h"
#include "world/object_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace player_kit;
using flow::cheat_match;
using flow::cheat_none;
using flow::cheat_prefix;

// The length goes separately, so cheat_match needs no terminating NUL. It answers a code's index
// from 0 to 5, cheat_prefix while the text could still grow into a code, or cheat_none.
int match(const std::string& s) { return cheat_match(s.data(), static_cast<int>(s.size())); }

// Types the letters one by one; the answer of each.
std::vector<int> type(flow::typed_text& t, const std::string& letters) {
  // Each answer is kept, not just the last, so a test can check that a code's earlier letters were
  // only prefixes.
  std::vector<int> out;
  for (char c : letters) out.push_back(flow::cheat_type(t, c));
  return out;
}

TEST(cheat_match_test, CodesPrefixesAndMisses) {
  // The misses cover a letter past a full code, a wrong last letter, a wrong first letter and a
  // capital: matching is exact in length and in case.
  struct { const char* text; int want; } cases[] = {
      {"foxbadger", 0}, {"cobaltmoon", 1}, {"snowquilt", 2}, {"brickfjord", 3},
      {"tapirvortex", 4}, {"mangodrizel", 5},
      {"", cheat_prefix}, {"f", cheat_prefix}, {"foxbadge", cheat_prefix}, {"tapirvorte", cheat_prefix},
      {"foxbadgerx", cheat_none}, {"foxbadgex", cheat_none}, {"x", cheat_none},
      {"Foxbadger", cheat_none}, {"mangodrizzle", cheat_none},
  };
  for (const auto& c : cases) EXPECT_EQ(match(c.text), c.want) << c.text;
}

TEST(cheat_match_test, OnlyTheTypedLengthIsCompared) {
  // The bytes beyond the length are not part of the text.
  EXPECT_EQ(cheat_match("snowquiltXYZ", 9), 2);
  EXPECT_EQ(cheat_match("snowXYZ", 4), cheat_prefix);
  // A null text is a miss even at length 0, unlike the empty string, which is a prefix of each
  // code.
  EXPECT_EQ(cheat_match(nullptr, 0), cheat_none);
  EXPECT_EQ(cheat_match("foxbadger", -1), cheat_none);
}

TEST(cheat_type_test, ACodeTypedLetterByLetterFinishesAndEmptiesTheText) {
  flow::typed_text t;
  std::vector<int> got = type(t, "cobaltmoon");
  EXPECT_EQ(got.back(), 1);
  // The finishing answer, 1, is taken off so that the nine letters before it can all be checked as
  // prefixes.
  got.pop_back();
  for (int r : got) EXPECT_EQ(r, cheat_prefix);
  EXPECT_EQ(t.length, 0);
  EXPECT_EQ(type(t, "foxbadger").back(), 0);   // the next code starts afresh
}

TEST(cheat_type_test, ALetterThatFitsNoCodeIsLostWithTheText) {
  flow::typed_text t;
  EXPECT_EQ(type(t, "foxb"), (std::vector<int>{cheat_prefix, cheat_prefix, cheat_prefix, cheat_prefix}));
  EXPECT_EQ(t.length, 4);
  // The letter that breaks the match is dropped together with the text, so a code typed straight
  // after a slip needs its first letter again.
  EXPECT_EQ(flow::cheat_type(t, 'f'), cheat_none);   // "foxbf": the f does not start a new code
  EXPECT_EQ(t.length, 0);
  // The b alone is a prefix of "brickfjord", but the a after it empties the text again, and no
  // code starts with any of the letters that follow.
  EXPECT_EQ(type(t, "oxbadger").back(), cheat_none);
  // A code typed inside other letters is never found, only one from its start.
  EXPECT_EQ(type(t, "zsnowquilt").back(), 2);
}

TEST(cheat_type_test, AFullRecordStartsAgainInsteadOfOverflowing) {
  flow::typed_text t;
  std::memcpy(t.text, "tapirvortexx", flow::cheat_text_size);
  // The length lies far past the end of the text, so it has to be checked before it serves as an
  // index. The b then lands at index 0 and is itself a prefix.
  t.length = 200;   // a record the session never filled in
  EXPECT_EQ(flow::cheat_type(t, 'b'), cheat_prefix);
  EXPECT_EQ(t.length, 1);
  EXPECT_EQ(t.text[0], 'b');
}

TEST(cheat_key_test, LetterKeysTypeInLowerCaseAndOtherKeysLeaveTheText) {
  flow::typed_text t;
  int last = cheat_none;
  // Virtual keys of letters are their capital ASCII codes, while the codes are lower case: without
  // the conversion the B would already miss.
  for (char c : std::string("BRICKFJOR")) last = flow::cheat_key(t, static_cast<uint8_t>(c));   // virtual keys
  EXPECT_EQ(last, cheat_prefix);
  // Here cheat_none does not mean a lost text: a digit, space, Escape or punctuation key leaves
  // the nine letters standing, so the D below still finishes code 3.
  for (uint8_t other : {uint8_t{'1'}, uint8_t{0x20}, uint8_t{0x1B}, uint8_t{0xBD}, uint8_t{255}})
    EXPECT_EQ(flow::cheat_key(t, other), cheat_none) << int(other);
  EXPECT_EQ(t.length, 9);
  EXPECT_EQ(flow::cheat_key(t, 'D'), 3);
  EXPECT_EQ(t.length, 0);
}

// Runs one code on the fixture's level. The states and in_play are handed over so that the code's
// changes show in these members, and the door list is emptied after each test because its pointers
// must not outlive the test's doors.
struct cheat_effect_test : player_test {
  uint8_t states[2] = {1, 1};
  uint8_t in_play = 2;
  void apply(int code) { flow::cheat_apply(code, {std::span<uint8_t>(states), in_play}); }
  void TearDown() override {
    heavy_door_list.clear();
    player_test::TearDown();
  }
};

TEST_F(cheat_effect_test, TheTimeCodeAddsOnlyBelow900ShownSeconds) {
  timer_create(level_timer, 850);
  apply(flow::cheat_time);
  // The code adds 100 seconds, counted in ticks: 850 becomes 950.
  EXPECT_EQ(level_timer.remaining, 950 * ticks_per_second);
  apply(flow::cheat_time);   // 950 shown: nothing
  EXPECT_EQ(level_timer.remaining, 950 * ticks_per_second);
  // One tick past 899 seconds shows 900: nothing either.
  level_timer.remaining = 899 * ticks_per_second + 1;
  // The shown seconds are rounded up from ticks, so the limit is met one tick after 899 full
  // seconds; at exactly 899 the code still adds and gives 999.
  apply(flow::cheat_time);
  EXPECT_EQ(level_timer.remaining, 899 * ticks_per_second + 1);
  level_timer.remaining = 899 * ticks_per_second;
  apply(flow::cheat_time);
  EXPECT_EQ(level_timer.remaining, 999 * ticks_per_second);
  // Repeated use well below the limit adds each time.
  level_timer.remaining = 10;
  apply(flow::cheat_time);
  apply(flow::cheat_time);
  // The odd 10 ticks survive both uses, so the time is added to the remaining ticks and not
  // rounded to whole seconds.
  EXPECT_EQ(level_timer.remaining, 10 + 200 * ticks_per_second);
  timer_release(level_timer);
}

TEST_F(cheat_effect_test, TheLivesCodeGivesEveryPlayerNine) {
  player_progress.players = 2;
  // Starting from 1 and 8 shows that the lives are set to nine, not raised by a fixed amount.
  player_progress.lives[0] = 1;
  player_progress.lives[1] = 8;
  arrive(col, row, 0);
  arrive(col + 4, row, 1);
  apply(flow::cheat_lives);
  EXPECT_EQ(player_progress.lives[0], 9);
  EXPECT_EQ(player_progress.lives[1], 9);
}

// Player one without lives is not in the level: its empty slot is passed by.
TEST_F(cheat_effect_test, TheLivesCodePassesOverAPlayerNotInTheLevel) {
  player_progress.players = 2;
  player_progress.lives[0] = 0;
  player_progress.lives[1] = 2;
  // Only player two arrives, so the loop over players has to go on past the first slot instead of
  // stopping there.
  arrive(col, row, 1);
  apply(flow::cheat_lives);
  EXPECT_EQ(player_progress.lives[0], 0);
  EXPECT_EQ(player_progress.lives[1], 9);
}

TEST_F(cheat_effect_test, TheKeysCodeGivesOnlyTheColoursNotHeld) {
  player& p = arrive();
  // Colour 3 is held beforehand; its count must stay 1 while the other seven are added.
  panel_add(p.panel, panel_key, 3);
  apply(flow::cheat_keys);
  for (int colour = 0; colour < 8; ++colour) EXPECT_EQ(panel_count(p.panel, panel_key, colour), 1) << colour;
  apply(flow::cheat_keys);   // a second use gives nothing more
  // A colour of -1 counts keys of all colours together.
  EXPECT_EQ(panel_count(p.panel, panel_key, -1), 8);
}

TEST_F(cheat_effect_test, TheExitCodeMarksEveryPlayerAtTheExit) {
  states[1] = 3;   // a rival who died still counts as having reached the exit
  apply(flow::cheat_exit);
  EXPECT_EQ(states[0], flow::player_reached_exit);
  EXPECT_EQ(states[1], flow::player_reached_exit);
  // The count goes straight from 2 to 0, whatever state each player was in before.
  EXPECT_EQ(in_play, 0);
}

TEST_F(cheat_effect_test, TheDoorsCodeOpensHeavyDoorsLastFirst) {
  using door = kit::recording<kit::test_object>;
  auto answer = [](kit::test_object&, uint8_t, intptr_t) -> intptr_t { return 0; };
  door* doors[3];
  for (int i = 0; i < 3; ++i) {
    doors[i] = &w.add<door>(2 + i, 5);
    doors[i]->on_message = answer;
    heavy_door_list.add(doors[i]);
  }
  // The walk over the list has to skip null entries; doors 2 and 0 are then the only receivers, in
  // that order.
  heavy_door_list.items[1] = nullptr;   // a deleted door keeps its index
  // Emptied after the setup, so that only messages sent by the code are counted.
  kit::message_log().clear();
  apply(flow::cheat_doors);
  const auto& log = kit::message_log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].receiver, static_cast<const void*>(doors[2]));
  EXPECT_EQ(log[1].receiver, static_cast<const void*>(doors[0]));
  for (const auto& m : log) EXPECT_TRUE(m.type == msg_open && m.arg == 0);
}

TEST_F(cheat_effect_test, TheLiftsCodeCallsEveryLiftAndNothingElse) {
  using thing = kit::recording<kit::test_object>;
  auto answer = [](kit::test_object&, uint8_t, intptr_t) -> intptr_t { return 0; };
  thing& lift_a = w.add<thing>(2, 5, kind_lift);
  // The gate stands between the two lifts, so a walk that ignored the kind would log three
  // messages. Unlike the doors, the lifts are called in the order they were added.
  thing& other = w.add<thing>(4, 5, kind_gate);
  thing& lift_b = w.add<thing>(6, 5, kind_lift);
  for (thing* t : {&lift_a, &other, &lift_b}) t->on_message = answer;
  kit::message_log().clear();
  apply(flow::cheat_lifts);
  const auto& log = kit::message_log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].receiver, static_cast<const void*>(&lift_a));
  EXPECT_EQ(log[1].receiver, static_cast<const void*>(&lift_b));
  for (const auto& m : log) EXPECT_TRUE(m.type == msg_lift && m.arg == 0);
}

TEST_F(cheat_effect_test, AnUnknownCodeChangesNothing) {
  // The first two are what cheat_type answers when no code is finished, and 6 is one past the last
  // code, so passing any of them on must be harmless.
  for (int code : {cheat_none, cheat_prefix, 6}) apply(code);
  EXPECT_EQ(states[0], 1);
  EXPECT_EQ(in_play, 2);
}

}  // namespace
