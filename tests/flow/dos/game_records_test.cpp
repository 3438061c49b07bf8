// The records of a game in the DOS build: no network games, the local
// password table, zone 0 at program start.
#include "flow/game_records.h"
#include "flow/policy.h"
#include "tests/flow/game_mode_cases.h"

#include <gtest/gtest.h>

namespace {

TEST(DosGameRecords, GameModeIgnoresTheNetworkByte) {
  for (const auto& c : flow_cases::game_mode_cases)
    EXPECT_EQ(flow::game_mode(flow_cases::settings_of(c)), c.dos)
        << c.players << " " << c.rivalry << " " << c.network;
}

TEST(DosGameRecords, StartValues) {
  const flow::game_records r = flow::start_records();
  EXPECT_EQ(r.settings.zone, 0);
  EXPECT_EQ(common::password_table_size(r.passwords), 75);
  EXPECT_EQ(r.passwords.records[0].network, 1);
  EXPECT_EQ(flow::policy::password_edition, common::password_edition::dos);
}

TEST(DosGameRecords, FrameAndKeyPolicies) {
  EXPECT_EQ(flow::policy::max_frame_ticks, 8);
  EXPECT_STREQ(flow::policy::music_extension, ".mus");
  EXPECT_FALSE(flow::policy::remaps_avoid_255);
  // Esc, Pause (70h), Space, R; E, K, Q, B, F as scan codes.
  EXPECT_EQ(flow::policy::session_keys.escape, 0x01);
  EXPECT_EQ(flow::policy::session_keys.pause, 0x70);
  EXPECT_EQ(flow::policy::session_keys.space, 0x39);
  EXPECT_EQ(flow::policy::session_keys.restart, 0x13);
  const uint8_t quit[5] = {0x12, 0x25, 0x10, 0x30, 0x21};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(flow::policy::session_keys.quit[i], quit[i]) << i;
}

}  // namespace
