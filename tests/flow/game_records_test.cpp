// The records of a game in the Windows build: the kind of game and the
// values at program start.
#include "flow/game_records.h"
#include "tests/flow/game_mode_cases.h"

#include <gtest/gtest.h>

namespace {

TEST(GameRecords, GameModeCountsRivalryWithTwoPlayersAndTheNetwork) {
  for (const auto& c : flow_cases::game_mode_cases)
    EXPECT_EQ(flow::game_mode(flow_cases::settings_of(c)), c.windows)
        << c.players << " " << c.rivalry << " " << c.network;
}

TEST(GameRecords, StartValues) {
  const flow::game_records r = flow::start_records();
  EXPECT_EQ(r.settings.zone, 1);
  EXPECT_EQ(r.settings.level, 0);
  EXPECT_EQ(r.settings.players, 2);
  EXPECT_STREQ(r.settings.names[0], "Tarvenzo");
  EXPECT_STREQ(r.settings.names[1], "Gombalo");
  EXPECT_EQ(common::password_table_size(r.passwords), 125);
  EXPECT_EQ(r.passwords.records[75].network, 1);
  EXPECT_EQ(r.progress.modes[4].zones_opened, 0);
  EXPECT_EQ(r.fame.entries[2][1].score, 5000);
}

}  // namespace
