// The built-in password tables, their lookups by level and by text, and the
// progress raise.
#include "common/level_progress.h"
#include "common/password_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using common::password_edition;

// (zone, mode, level) of every record, in table order.
struct row {
  int zone, mode, level, network;
  bool operator==(const row&) const = default;
};

std::vector<row> rows(const common::password_table& t) {
  std::vector<row> out;
  for (int i = 0; i < common::password_table_size(t); ++i) {
    const auto& r = t.records[i];
    out.push_back({r.zone, r.mode, r.level, r.network});
  }
  return out;
}

TEST(PasswordTable, RecordsRunZoneByZoneThenModeThenLevel) {
  const common::password_table w = common::builtin_password_table(password_edition::windows);
  const common::password_table d = common::builtin_password_table(password_edition::dos);
  ASSERT_EQ(common::password_table_size(w), 125);
  ASSERT_EQ(common::password_table_size(d), 75);
  EXPECT_EQ(w.records[125].zone, common::password_end_zone);
  EXPECT_EQ(d.records[75].zone, common::password_end_zone);

  std::vector<row> wr = rows(w), dr = rows(d);
  // The first zone's one-player levels, then its team levels.
  const std::vector<row> start = {{0, 1, 0, 0}, {0, 1, 1, 0}, {0, 1, 3, 0}, {0, 1, 5, 0},
                                  {0, 1, 7, 0}, {0, 1, 9, 0}, {0, 2, 0, 0}};
  EXPECT_EQ(std::vector<row>(wr.begin(), wr.begin() + 7), start);
  // Zone 1 starts after 3 x 6 records, at level 1; zone 4 stops at level 7.
  EXPECT_EQ(wr[18], (row{1, 1, 1, 0}));
  EXPECT_EQ(wr[74], (row{4, 3, 7, 0}));
  // The network part: modes 2 and 3 only, zone by zone.
  EXPECT_EQ(wr[75], (row{0, 2, 0, 1}));
  EXPECT_EQ(wr[81], (row{0, 3, 0, 1}));
  EXPECT_EQ(wr[87], (row{1, 2, 1, 1}));
  EXPECT_EQ(wr[124], (row{4, 3, 7, 1}));
  // The DOS table is the local part, each record with the mark 1.
  for (int i = 0; i < 75; ++i) {
    EXPECT_EQ(dr[i], (row{wr[i].zone, wr[i].mode, wr[i].level, 1})) << i;
    EXPECT_STREQ(d.records[i].text, "");
  }
  // 25 records per mode in each part.
  for (int mode = 1; mode <= 3; ++mode) {
    int local = 0, network = 0;
    for (const row& r : wr) (r.network ? network : local) += r.mode == mode;
    EXPECT_EQ(local, 25) << mode;
    EXPECT_EQ(network, mode == 1 ? 0 : 25) << mode;
  }
}

TEST(PasswordTable, LookupByModeZoneLevelAndNetwork) {
  const common::password_table w = common::builtin_password_table(password_edition::windows);
  struct {
    int mode, zone, level, network, want;
  } cases[] = {
      {1, 0, 0, 0, 0},     // the first record
      {2, 0, 0, 0, 6},
      {3, 0, 9, 0, 17},
      {1, 1, 1, 0, 18},
      {1, 1, 0, 0, -1},    // no password after the first level of zone 1
      {1, 0, 2, 0, -1},    // nor after an even level
      {3, 4, 7, 0, 74},
      {3, 4, 9, 0, -1},    // zone 4 ends at level 7
      {2, 0, 0, 1, 75},    // the network records
      {3, 4, 7, 1, 124},
      {1, 0, 0, 1, -1},    // no one-player network game
      {0, 0, 0, 0, -1},
      {4, 0, 0, 0, -1},
      {1, 5, 1, 0, -1},
  };
  for (auto c : cases)
    EXPECT_EQ(common::find_password(w, password_edition::windows, c.mode, c.zone, c.level, c.network), c.want)
        << c.mode << " " << c.zone << " " << c.level << " " << c.network;
}

TEST(PasswordTable, DosLookupIgnoresTheNetworkAndHonoursTheMark) {
  common::password_table d = common::builtin_password_table(password_edition::dos);
  EXPECT_EQ(common::find_password(d, password_edition::dos, 2, 0, 0, 0), 6);
  EXPECT_EQ(common::find_password(d, password_edition::dos, 2, 0, 0, 1), 6);
  EXPECT_EQ(common::find_password(d, password_edition::dos, 3, 4, 7, 0), 74);
  // A matching record whose mark is 0 gives no password, even where a later
  // record would match.
  d.records[6].network = 0;
  d.records[7] = d.records[6];
  d.records[7].network = 1;
  EXPECT_EQ(common::find_password(d, password_edition::dos, 2, 0, 0, 0), -1);
  // The Windows rule over the same records takes the network byte instead.
  EXPECT_EQ(common::find_password(d, password_edition::windows, 2, 0, 0, 1), 7);
}

TEST(PasswordTable, LookupStopsAtTheEndRecord) {
  common::password_table w = common::builtin_password_table(password_edition::windows);
  w.records[18].zone = common::password_end_zone;
  EXPECT_EQ(common::password_table_size(w), 18);
  EXPECT_EQ(common::find_password(w, password_edition::windows, 1, 1, 1, 0), -1);
  // A table whose end record was overwritten is still read only to its size.
  for (auto& r : w.records) r.zone = 0;
  EXPECT_EQ(common::password_table_size(w), common::password_count);
  EXPECT_EQ(common::find_password(w, password_edition::windows, 7, 0, 0, 0), -1);
}

TEST(PasswordTable, LookupByTextIsExactAndRefusesAnEmptyText) {
  common::password_table w = common::builtin_password_table(password_edition::windows);
  std::strcpy(w.records[3].text, "LANTERN");
  std::strcpy(w.records[80].text, "LANTERN");
  std::strcpy(w.records[9].text, "Moss");
  EXPECT_EQ(common::find_password_text(w, "LANTERN"), 3);   // the first of equal texts
  EXPECT_EQ(common::find_password_text(w, "Moss"), 9);
  EXPECT_EQ(common::find_password_text(w, "moss"), -1);     // case counts
  EXPECT_EQ(common::find_password_text(w, "LANTERNS"), -1);
  EXPECT_EQ(common::find_password_text(w, "LANTER"), -1);
  // Every other record has an empty text: an empty typed text must not find them.
  EXPECT_EQ(common::find_password_text(w, ""), -1);
  EXPECT_EQ(common::find_password_text(w, nullptr), -1);
  // Records past the end record are not read.
  w.records[2].zone = common::password_end_zone;
  EXPECT_EQ(common::find_password_text(w, "LANTERN"), -1);
}

TEST(PasswordTable, ModeOfAKindOfGame) {
  EXPECT_EQ(common::password_mode(1, false), 1);
  EXPECT_EQ(common::password_mode(1, true), 1);   // rivalry needs two players
  EXPECT_EQ(common::password_mode(2, false), 2);
  EXPECT_EQ(common::password_mode(2, true), 3);
}

TEST(LevelProgress, RaisedOnlyBeyondTheFurthestLevel) {
  struct {
    uint8_t zones, levels;
    int zone, level;
    uint8_t want_zones, want_levels;
  } cases[] = {
      {0, 0, 0, 0, 1, 1},     // never played: zone 0 opens
      {0, 0, 0, 9, 1, 10},
      {0, 0, 2, 3, 3, 4},
      {1, 3, 0, 5, 1, 6},     // further in the same zone
      {1, 6, 0, 2, 1, 6},     // an earlier level: unchanged
      {2, 9, 0, 9, 2, 9},     // an earlier zone: unchanged
      {2, 9, 3, 0, 4, 1},     // a later zone
      {5, 10, 4, 9, 5, 10},   // the end of the game
      {1, 1, 5, 0, 1, 1},     // indices beyond the zones and levels change nothing
      {1, 1, 0, 10, 1, 1},
      {1, 1, -1, 0, 1, 1},
      {1, 1, 0, -1, 1, 1},
  };
  for (auto c : cases) {
    common::mode_progress p{c.zones, c.levels};
    common::raise_progress(p, c.zone, c.level);
    EXPECT_EQ(p.zones_opened, c.want_zones) << int(c.zones) << " " << c.zone << " " << c.level;
    EXPECT_EQ(p.levels_done, c.want_levels) << int(c.zones) << " " << c.zone << " " << c.level;
  }
}

TEST(LevelProgress, RecordSizes) {
  EXPECT_EQ(sizeof(common::level_progress), 10u);
  EXPECT_EQ(common::password_record_size, 13);
  EXPECT_EQ(sizeof(common::password_record), 13u);
}

}  // namespace
