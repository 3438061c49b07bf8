// Entering the hall of fame, shared by the Windows and the DOS build's
// tests: the including file names the suite through FAME_SUITE.
#pragma once

#include "flow/game_records.h"
#include "flow/hall_of_fame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace fame_cases {

struct fame_case {
  const char* what;
  int players, rivalry;
  uint32_t score_one, score_two;
  int table;                              // the table the game enters
  uint32_t result;
  std::vector<int32_t> scores;            // that table afterwards
  std::vector<std::string> names;
};

// On the built-in tables; the players are "Tarvenzo" and "Gombalo".
inline const fame_case fame_insert_cases[] = {
    {"600 goes ahead of 600 and pushes 200 out", 1, 0, 600, 0, 0, 0x31,
     {10000, 5000, 1500, 600, 600}, {"Vastomir", "Tarvenzo", "Gombalo", "Tarvenzo", "Dulcamo"}},
    {"below the fifth score nobody enters", 1, 0, 199, 0, 0, 0,
     {10000, 5000, 1500, 600, 200}, {"Vastomir", "Tarvenzo", "Gombalo", "Dulcamo", "Kelvono"}},
    {"a team of 7000 and 3000", 2, 0, 7000, 3000, 1, 0x313,
     {10000, 7000, 5000, 3000, 1500}, {"Vastomir", "Tarvenzo", "Gombalo", "Gombalo", "Tarvenzo"}},
    {"a rivalry game enters table 2", 2, 1, 1000, 100, 2, 0x31,
     {10000, 5000, 1500, 1000, 600}, {"Vastomir", "Quorvane", "Belitro", "Tarvenzo", "Yamundo"}},
    // Player one at place 4 (from 1), player two above it: player one's
    // entry moves to place 5 and the answer says so.
    {"player two above player one", 2, 0, 700, 2000, 1, 0x243,
     {10000, 5000, 2000, 1500, 700}, {"Vastomir", "Gombalo", "Gombalo", "Tarvenzo", "Tarvenzo"}},
    // Player one at place 5, pushed out by player two: only player two is greeted.
    {"player two pushes player one out", 2, 0, 300, 20000, 1, 0x002,
     {20000, 10000, 5000, 1500, 600}, {"Gombalo", "Vastomir", "Gombalo", "Tarvenzo", "Ostribel"}},
    {"one player with the rivalry byte set", 1, 1, 5000, 90000, 0, 0x11,
     {10000, 5000, 5000, 1500, 600}, {"Vastomir", "Tarvenzo", "Tarvenzo", "Gombalo", "Dulcamo"}},
    {"scores of 2^31 and more never enter", 2, 0, 0x80000000u, 0xFFFFFFFFu, 1, 0,
     {10000, 5000, 1500, 600, 200}, {"Vastomir", "Gombalo", "Tarvenzo", "Ostribel", "Fenimor"}},
};

inline flow::game_records fame_records(const fame_case& c) {
  flow::game_records r = flow::start_records();
  r.settings.players = uint8_t(c.players);
  r.settings.rivalry = uint8_t(c.rivalry);
  r.settings.score[0] = c.score_one;
  r.settings.score[1] = c.score_two;
  return r;
}

}  // namespace fame_cases

TEST(FAME_SUITE(HallOfFame), InsertsByTheTableOfTheGame) {
  for (const auto& c : fame_cases::fame_insert_cases) {
    SCOPED_TRACE(c.what);
    flow::game_records r = fame_cases::fame_records(c);
    const common::fame_table before = r.fame;
    EXPECT_EQ(flow::fame_insert(r), c.result);
    for (int t = 0; t < common::fame_modes; ++t)
      for (int p = 0; p < common::fame_places; ++p) {
        const common::fame_entry& e = r.fame.entries[t][p];
        if (t != c.table) {
          EXPECT_EQ(e.score, before.entries[t][p].score);
          EXPECT_STREQ(e.name, before.entries[t][p].name);
          continue;
        }
        EXPECT_EQ(e.score, c.scores[size_t(p)]) << "place " << p;
        EXPECT_EQ(std::string(e.name), c.names[size_t(p)]) << "place " << p;
      }
  }
}

TEST(FAME_SUITE(HallOfFame), TheGreetingReadsTheAnswer) {
  EXPECT_TRUE(flow::fame_both_entered(0x313));
  EXPECT_EQ(flow::fame_place(0x313, 0), 1);
  EXPECT_EQ(flow::fame_place(0x313, 1), 3);
  EXPECT_FALSE(flow::fame_both_entered(0x002));
  EXPECT_EQ(flow::fame_entered_player(0x002), 1);
  EXPECT_EQ(flow::fame_entered_player(0x031), 0);
  EXPECT_EQ(flow::fame_place(0x031, 0), 3);
}

TEST(FAME_SUITE(HallOfFame), NamesAreCopiedAsAtMostEightCharacters) {
  flow::game_records r = flow::start_records();
  r.settings.players = 2;
  std::memset(r.settings.names[0], 'A', sizeof r.settings.names[0]);   // no NUL at all
  std::strcpy(r.settings.names[1], "Bo");
  r.settings.score[0] = 20000;
  r.settings.score[1] = 15000;
  EXPECT_EQ(flow::fame_insert(r), 0x103u);
  EXPECT_EQ(std::string(r.fame.entries[1][0].name), "AAAAAAAA");
  EXPECT_EQ(std::string(r.fame.entries[1][1].name), "Bo");
  for (int i = 2; i < 9; ++i) EXPECT_EQ(r.fame.entries[1][1].name[i], 0);
  // The line of a record read from outside stops at its eighth character.
  std::memset(r.fame.entries[1][4].name, 'Z', 9);
  r.fame.entries[1][4].score = 42;
  EXPECT_EQ(flow::fame_line(r.fame.entries[1][4], 5), "5. ZZZZZZZZ . . . 42");
}

TEST(FAME_SUITE(HallOfFame), GreetingLinesFillOnlyTheirOwnConversion) {
  std::vector<const char*> texts(64, "");
  texts[42] = "Well done";
  texts[43] = "You are %s in the hall, %s %d!";   // a damaged text asks for more
  texts[60] = "second";
  const flow::lang_texts t{texts.data(), texts.size()};
  EXPECT_EQ(flow::fame_greeting(t, "Gombalo"), "Well done, Gombalo!");
  EXPECT_EQ(flow::fame_place_line(t, 1), "You are second in the hall, %s %d!");
  texts[42] = "%s%s%n";
  EXPECT_EQ(flow::fame_greeting(t, "Bo"), "%s%s%n, Bo!");
}
