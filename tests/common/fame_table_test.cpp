// The hall of fame a fresh game starts with.
#include "common/fame_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FameTable, BuiltInTablesRunBestFirstWithShortNames) {
  const common::fame_table t = common::builtin_fame_table();
  EXPECT_EQ(common::fame_table_size, 195);
  for (int m = 0; m < common::fame_modes; ++m) {
    EXPECT_STREQ(t.entries[m][0].name, "Vastomir");
    EXPECT_EQ(t.entries[m][0].score, 10000);
    EXPECT_EQ(t.entries[m][4].score, 200);
    for (int p = 0; p < common::fame_places; ++p) {
      EXPECT_LE(std::strlen(t.entries[m][p].name), 8u);
      if (p) {
        EXPECT_GT(t.entries[m][p - 1].score, t.entries[m][p].score);
      }
    }
  }
  // The characters' own names hold the second and third places of the
  // one-player and team tables.
  EXPECT_STREQ(t.entries[0][1].name, "Tarvenzo");
  EXPECT_STREQ(t.entries[1][1].name, "Gombalo");
  EXPECT_STREQ(t.entries[2][4].name, "Zepharo");
}

}  // namespace
