// The Windows game's records in the registry: what a read takes from each
// value, whatever its size, and what a write leaves there.
#include "flow/win/registry_records.h"

#include "common/stored_records.h"
#include "fixtures/temp_folder.h"
#include "platform/host/headless.h"
#include "platform/win32/registry.h"
#include "winlib/music.h"
#include "winlib/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// A value put into the registry before a read; the length of data is the size stored, so a case
// can make a value too short or too long.
struct stored_value {
  const char* name;
  win32::DWORD type;
  bytes data;
};

// Each test gets its own config folder through XDG_CONFIG_HOME, so the registry keys it stores do
// not meet those of another test.
class RegistryRecords : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with an empty
    // XDG_CONFIG_HOME.
    ASSERT_FALSE(home_.path().empty());
    setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
    // Without a usable volume value a read leaves music at 128 and effects at 20, so these two
    // start levels show that music is set to a default while effects keep what they had.
    music_set_volume(10);
    effects_set_volume(20);
  }
  // The variable belongs to the whole process and would otherwise still name this test's folder in
  // the tests that follow.
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

  // The ASSERT macros return from this function only; a caller goes on after a failed store, with
  // the failure recorded.
  static void store(const std::vector<stored_value>& values) {
    win32::HKEY k = winlib::reg_create_key(common::registry_key_base, common::registry_key_version);
    ASSERT_NE(k, winlib::reg_failed);
    for (const stored_value& v : values)
      ASSERT_EQ(win32::RegSetValueEx(k, v.name, 0, v.type, v.data.data(), win32::DWORD(v.data.size())),
                win32::ERROR_SUCCESS);
    winlib::reg_close_key(k);
  }

  // Built before SetUp and destroyed after TearDown, so the folder object outlives every use of
  // its path.
  temp_folder home_;
};

// The parentheses choose the constructor that takes a count and a value; braces would mean a list
// of two elements.
bytes filled(size_t n, uint8_t v) { return bytes(n, v); }

TEST_F(RegistryRecords, EachValueIsReadUpToItsRecordsSize) {
  struct read_case {
    const char* what;
    std::vector<stored_value> values;
    // Effects come from the start of the stored volume and music from its third byte on, low byte
    // first: 40 00 C8 00 gives effects 64 and music 200.
    uint32_t music, effects;
    // Each name takes 9 bytes and the last always ends up as NUL, so 18 bytes of Z read as two
    // names of eight. Five bytes ABCDE over the default Tarvenzo leave its tail: ABCDEnzo.
    const char* name0;
    const char* name1;
    // A fame entry is 13 bytes, 9 of name and 4 of score. A value of 13 bytes therefore replaces
    // the first entry only, and the second stays Tarvenzo.
    const char* fame_first;
    int32_t fame_first_score;
    const char* fame_second;
    // Progress is two bytes a mode, zones then levels, so mode 4 sits at bytes 8 and 9. Bytes of
    // 255 come back limited to 5 zones and 10 levels.
    uint8_t zones0, levels0, zones4;
  } cases[] = {
      {"no key", {}, 128, 20, "Tarvenzo", "Gombalo", "Vastomir", 10000, "Tarvenzo", 0, 0, 1},
      {"an empty key", {{"other", win32::REG_DWORD, {1, 0, 0, 0}}}, 128, 20, "Tarvenzo", "Gombalo", "Vastomir",
       10000, "Tarvenzo", 0, 0, 1},
      {"a 4-byte volume", {{"Sound Volume", win32::REG_DWORD, {0x40, 0, 0xC8, 0}}}, 200, 64, "Tarvenzo",
       "Gombalo", "Vastomir", 10000, "Tarvenzo", 0, 0, 1},
      {"a 2-byte volume is not used", {{"Sound Volume", win32::REG_BINARY, {0x40, 0}}}, 128, 20, "Tarvenzo",
       "Gombalo", "Vastomir", 10000, "Tarvenzo", 0, 0, 1},
      {"a longer volume gives its first four bytes",
       {{"Sound Volume", win32::REG_BINARY, {0x11, 0, 0x22, 0, 9, 9}}}, 0x22, 0x11, "Tarvenzo", "Gombalo",
       "Vastomir", 10000, "Tarvenzo", 0, 0, 1},
      {"names without their NUL", {{"Names", win32::REG_BINARY, filled(18, 'Z')}}, 128, 20, "ZZZZZZZZ",
       "ZZZZZZZZ", "Vastomir", 10000, "Tarvenzo", 0, 0, 1},
      {"a shorter name value replaces its first bytes", {{"Names", win32::REG_BINARY, {'A', 'B', 'C', 'D', 'E'}}},
       128, 20, "ABCDEnzo", "Gombalo", "Vastomir", 10000, "Tarvenzo", 0, 0, 1},
      {"a longer hall of fame",
       {{"Hall of Fame", win32::REG_BINARY, [] {
           // 200 bytes are more than the 195 of the table; the surplus must be dropped and the
           // rest still used.
           bytes b = filled(200, 'Q');
           // Bytes 9 to 12 are the first entry's score, low byte first, here 7; the second entry
           // starts at byte 13 and keeps its Q bytes.
           b[9] = 7, b[10] = b[11] = b[12] = 0;
           return b;
         }()}},
       128, 20, "Tarvenzo", "Gombalo", "QQQQQQQQ", 7, "QQQQQQQQ", 0, 0, 1},
      {"a hall of fame of one entry",
       {{"Hall of Fame", win32::REG_BINARY, {'M', 'i', 'r', 'a', 0, 0, 0, 0, 0, 5, 0, 0, 0}}}, 128, 20,
       "Tarvenzo", "Gombalo", "Mira", 5, "Tarvenzo", 0, 0, 1},
      {"progress bytes of 255", {{"protected data", win32::REG_BINARY, filled(10, 255)}}, 128, 20, "Tarvenzo",
       "Gombalo", "Vastomir", 10000, "Tarvenzo", 5, 10, 5},
      {"a longer progress value", {{"protected data", win32::REG_BINARY, {2, 3, 0, 0, 0, 0, 0, 0, 4, 1, 9, 9}}},
       128, 20, "Tarvenzo", "Gombalo", "Vastomir", 10000, "Tarvenzo", 2, 3, 4},
      {"a shorter progress value", {{"protected data", win32::REG_BINARY, {3, 9}}}, 128, 20, "Tarvenzo",
       "Gombalo", "Vastomir", 10000, "Tarvenzo", 3, 9, 1},
  };
  for (const read_case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for every case, or values stored by an earlier case would still be found by the
    // next.
    temp_folder home;
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    // The volumes are global and the case before has changed them, so they are set again.
    music_set_volume(10);
    effects_set_volume(20);
    // With no values the key is not even created, unlike the empty key case, which creates it with
    // an unrelated value.
    if (!c.values.empty()) store(c.values);
    flow::game_records r = flow::start_records();
    // Set before the read so that a progress value too short to reach mode 4 can be seen to leave
    // it alone: two bytes 3, 9 change mode 0 and zones here stay 1.
    r.progress.modes[4] = {1, 1};
    flow::read_registry_records(r);
    EXPECT_EQ(music_get_volume(), c.music);
    EXPECT_EQ(effects_get_volume(), c.effects);
    EXPECT_STREQ(r.settings.names[0], c.name0);
    EXPECT_STREQ(r.settings.names[1], c.name1);
    EXPECT_STREQ(r.fame.entries[0][0].name, c.fame_first);
    EXPECT_EQ(r.fame.entries[0][0].score, c.fame_first_score);
    EXPECT_STREQ(r.fame.entries[0][1].name, c.fame_second);
    EXPECT_EQ(r.progress.modes[0].zones_opened, c.zones0);
    EXPECT_EQ(r.progress.modes[0].levels_done, c.levels0);
    EXPECT_EQ(r.progress.modes[4].zones_opened, c.zones4);
  }
}

// The size and type of a stored value; -1 when it is missing.
int value_size(const char* name, win32::DWORD* type) {
  win32::HKEY k = winlib::reg_open_key(common::registry_key_base, common::registry_key_version);
  if (k == winlib::reg_failed) return -1;
  win32::DWORD size = 0;
  // A null data pointer asks only for the type and the size, so no buffer is needed.
  bool ok = win32::RegQueryValueEx(k, name, nullptr, type, nullptr, &size) == win32::ERROR_SUCCESS;
  winlib::reg_close_key(k);
  return ok ? int(size) : -1;
}

TEST_F(RegistryRecords, AWriteCreatesTheKeyWithTheFourValuesAtTheirSizes) {
  flow::game_records r = flow::start_records();
  r.progress.modes[1] = {2, 4};
  music_set_volume(99);
  effects_set_volume(33);
  flow::write_registry_records(r);
  struct size_case {
    const char* name;
    // Signed, so that the -1 of a missing value compares as a plain mismatch.
    int size;
    win32::DWORD type;
  } cases[] = {{"Sound Volume", 4, win32::REG_DWORD},
               {"Hall of Fame", 195, win32::REG_BINARY},
               {"Names", 18, win32::REG_BINARY},
               {"protected data", 10, win32::REG_BINARY}};
  for (const size_case& c : cases) {
    win32::DWORD type = 0;
    EXPECT_EQ(value_size(c.name, &type), c.size) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
  }
  // Filled from the start values again, so it does not carry the change made to r above.
  flow::game_records back = flow::start_records();
  flow::read_registry_records(back);
  // A read that found no volume would have set music to 128, so 99 can only come from the stored
  // value.
  EXPECT_EQ(music_get_volume(), 99u);
  EXPECT_EQ(effects_get_volume(), 33u);
  EXPECT_EQ(back.progress.modes[1].levels_done, 4);
  EXPECT_STREQ(back.fame.entries[2][0].name, "Vastomir");
}

}  // namespace
