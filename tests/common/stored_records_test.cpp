// The stored forms of the hall of fame, the names and the progress.
#include "common/stored_records.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

TEST(StoredRecords, TheHallOfFameIsThirteenBytesAnEntryLittleEndian) {
  common::fame_table t = common::builtin_fame_table();
  // As a 32-bit value -2 is 0xFFFFFFFE, so its lowest byte 0xFE must come first and 0xFF last.
  t.entries[1][3].score = -2;
  std::array<uint8_t, common::fame_table_size> bytes{};
  common::write_fame_table(t, bytes);
  // Entries lie mode by mode, five to a mode: entry 3 of mode 1 is number 8 and starts at byte
  // 104. The name takes 9 bytes and the score the other 4.
  const uint8_t* entry = bytes.data() + (1 * 5 + 3) * 13;
  // Nine bytes are compared so that the terminator after the eight letters counts too.
  EXPECT_EQ(std::memcmp(entry, "Ostribel", 9), 0);
  EXPECT_EQ(entry[9], 0xFE);
  EXPECT_EQ(entry[12], 0xFF);
  EXPECT_EQ(bytes[9], 0x10) << "10000 = 0x2710";
  EXPECT_EQ(bytes[10], 0x27);

  common::fame_table back{};
  common::read_fame_table(bytes, back);
  EXPECT_STREQ(back.entries[1][3].name, "Ostribel");
  EXPECT_EQ(back.entries[1][3].score, -2);
  EXPECT_EQ(back.entries[2][4].score, 200);
}

TEST(StoredRecords, NamesReadFromOutsideEndWithinTheirNineBytes) {
  std::array<uint8_t, common::fame_table_size> bytes;
  // No zero byte anywhere, so the reader has to end each name itself, giving up the ninth
  // character.
  bytes.fill('X');
  common::fame_table t{};
  common::read_fame_table(bytes, t);
  for (const auto& mode : t.entries)
    for (const common::fame_entry& e : mode) EXPECT_STREQ(e.name, "XXXXXXXX");
  const uint8_t name[9] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'};
  char out[9];
  common::read_name(std::span<const uint8_t, 9>(name, 9), out);
  EXPECT_STREQ(out, "ABCDEFGH");
}

TEST(StoredRecords, ProgressIsKeptWithinItsZonesAndLevels) {
  struct progress_case {
    uint8_t zones, levels;
    uint8_t read_zones, read_levels;
  } cases[] = {{0, 0, 0, 0}, {3, 7, 3, 7}, {5, 10, 5, 10}, {6, 11, 5, 10}, {255, 255, 5, 10}};
  for (const progress_case& c : cases) {
    // Two bytes per mode: modes 0, 1 and 4 get the case's values, modes 2 and 3 stay zero.
    const uint8_t bytes[10] = {c.zones, c.levels, c.zones, c.levels, 0, 0, 0, 0, c.zones, c.levels};
    common::level_progress p{};
    common::read_progress(bytes, p);
    EXPECT_EQ(p.modes[0].zones_opened, c.read_zones) << int(c.zones);
    EXPECT_EQ(p.modes[0].levels_done, c.read_levels) << int(c.levels);
    EXPECT_EQ(p.modes[4].zones_opened, c.read_zones);
    EXPECT_EQ(p.modes[2].zones_opened, 0);
  }
}

TEST(StoredRecords, ProgressTakesAsManyPairsAsTheBytesHold) {
  common::level_progress p{};
  // Mode 3 would need bytes 6 and 7, which the six-byte input lacks, so this value must survive
  // the read and reappear there in the written form.
  p.modes[3] = {4, 2};
  const uint8_t dos[6] = {1, 2, 3, 4, 5, 6};
  common::read_progress(dos, p);
  EXPECT_EQ(p.modes[2].levels_done, 6);
  EXPECT_EQ(p.modes[3].zones_opened, 4) << "beyond the six bytes: unchanged";
  uint8_t out[10] = {};
  common::write_progress(p, out);
  const uint8_t want[10] = {1, 2, 3, 4, 5, 6, 4, 2, 0, 0};
  EXPECT_EQ(std::memcmp(out, want, 10), 0);
}

}  // namespace
