// "protected data" as the Windows game and the password viewer read and
// write it: whatever the stored value holds, the progress stays in range.
#include "winlib/registry_progress.h"

#include "common/stored_records.h"
#include "fixtures/temp_folder.h"
#include "platform/host/headless.h"
#include "platform/win32/registry.h"
#include "winlib/registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// Gives each test its own empty config folder and an open key in it. The folder must be set before
// the key is created, and the key closed before the folder setting goes away.
class RegistryProgress : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    ASSERT_FALSE(home_.path().empty());
    setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
    key_ = winlib::reg_create_key(common::registry_key_base, common::registry_key_version);
    ASSERT_NE(key_, winlib::reg_failed);
  }
  // A fault armed by a test would otherwise still be waiting in the next test, so it is cleared
  // here even when an assertion ended the test early.
  void TearDown() override {
    winlib::reg_close_key(key_);
    host::fault_clear();
    unsetenv("XDG_CONFIG_HOME");
  }

  // The pairs as bytes, zones and levels in turn.
  static bytes flat(const common::level_progress& p) {
    bytes out;
    for (const common::mode_progress& m : p.modes) out.insert(out.end(), {m.zones_opened, m.levels_done});
    return out;
  }

  temp_folder home_;
  win32::HKEY key_ = nullptr;
};

TEST_F(RegistryProgress, AnyStoredValueReadsIntoRange) {
  // Ones are within range and differ from what the cases store at the same places, so a byte the
  // read left alone shows up as 1.
  const bytes before = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  struct read_case {
    const char* what;
    std::optional<bytes> stored;
    bool read;
    bytes progress;
  } cases[] = {
      {"no value", std::nullopt, false, before},
      {"ten bytes", bytes{2, 4, 0, 0, 5, 10, 1, 0, 3, 7}, true, {2, 4, 0, 0, 5, 10, 1, 0, 3, 7}},
      {"out of range", bytes(10, 255), true, {5, 10, 5, 10, 5, 10, 5, 10, 5, 10}},
      {"zones 200, levels 200", bytes{200, 200, 6, 11, 0, 0, 0, 0, 0, 0}, true, {5, 10, 5, 10, 0, 0, 0, 0, 0, 0}},
      {"shorter: what it holds", bytes{3, 9, 2}, true, {3, 9, 2, 1, 1, 1, 1, 1, 1, 1}},
      {"longer: its first ten", bytes{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 9, 9}, true, bytes(10, 4)},
  };
  // Zones are capped at 5 and levels at 10, pair by pair: 6, 11 reads as 5, 10. The short value 3,
  // 9, 2 fills the first pair and the zones of the second, whose levels keep the preset 1.
  for (const read_case& c : cases) {
    SCOPED_TRACE(c.what);
    // The value of the previous case must not remain, or a case that stores nothing would read it.
    winlib::reg_delete_value(key_, common::registry_progress);
    if (c.stored) {
      ASSERT_EQ(winlib::reg_set_binary(key_, common::registry_progress, c.stored->data(), uint32_t(c.stored->size())),
                1);
    }
    common::level_progress p;
    for (common::mode_progress& m : p.modes) m = {1, 1};
    EXPECT_EQ(winlib::reg_query_progress(key_, p), c.read);
    EXPECT_EQ(flat(p), c.progress);
  }
}

TEST_F(RegistryProgress, AWriteIsTenBytesThatReadBackOrAFailureThatChangesNothing) {
  common::level_progress p;
  p.modes[0] = {2, 4};
  p.modes[4] = {5, 8};
  ASSERT_EQ(winlib::reg_set_progress(key_, p), 1);
  // The buffer is larger than the value, so a result of 10 is the stored length and not the
  // buffer's size.
  uint8_t stored[16] = {};
  ASSERT_EQ(winlib::reg_query(key_, common::registry_progress, stored, sizeof stored), 10);
  EXPECT_EQ(bytes(stored, stored + 10), flat(p));

  // Makes the next registry write fail; the write must report 0 and the earlier value must still
  // read back.
  host::fault_arm("registry.write", 1);
  EXPECT_EQ(winlib::reg_set_progress(key_, common::level_progress{}), 0);
  common::level_progress back;
  ASSERT_TRUE(winlib::reg_query_progress(key_, back));
  EXPECT_EQ(flat(back), flat(p)) << "the store keeps what it held";
}

}  // namespace
