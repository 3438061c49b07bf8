/*
 * Exercises the registry wrapper on keys kept under a temporary config folder. Values are written
 * through an open key and read back through reg_query, whose result is the number of bytes copied,
 * or -1 when there is nothing to read. The set, delete and exists calls answer 1 or 0, and opening
 * a key that does not exist gives reg_failed. Handles that were opened are closed before the test
 * ends.
 */
#include "winlib/registry.h"

#include "fixtures/temp_folder.h"
#include "platform/host/headless.h"
#include "platform/win32/registry.h"

#include <gtest/gtest.h>

namespace {

using namespace winlib;

class WinlibRegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    ASSERT_FALSE(home_.path().empty());
    // Set before the first key is created, so that the tests start from an empty store.
    setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
  }
  temp_folder home_;
};

TEST_F(WinlibRegistryTest, QueryCutsLongValuesAndLeavesMissingOnesAlone) {
  win32::HKEY k = reg_create_key("Software\\Korvessa\\", "Demo");
  ASSERT_NE(k, reg_failed);
  const uint8_t ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  ASSERT_EQ(reg_set_binary(k, "protected data", ten, 10), 1);

  // A buffer shorter than the value gets its first four bytes, and the result is 4, not the full
  // length of 10.
  uint8_t four[4] = {};
  EXPECT_EQ(reg_query(k, "protected data", four, 4), 4);
  EXPECT_EQ(std::vector<uint8_t>(four, four + 4), std::vector<uint8_t>(ten, ten + 4));
  uint8_t sixteen[16] = {};
  EXPECT_EQ(reg_query(k, "protected data", sixteen, 16), 10);
  EXPECT_EQ(std::vector<uint8_t>(sixteen, sixteen + 10), std::vector<uint8_t>(ten, ten + 10));
  // No room at all still counts as a found value: 0, where a missing one gives -1.
  EXPECT_EQ(reg_query(k, "protected data", nullptr, 0), 0);

  uint8_t untouched[4] = {7, 7, 7, 7};
  EXPECT_EQ(reg_query(k, "missing", untouched, 4), -1);
  EXPECT_EQ(untouched[0], 7);
  reg_close_key(k);
}

TEST_F(WinlibRegistryTest, OpenCreatesNothingAndCreateDoes) {
  EXPECT_EQ(reg_open_key("Software\\", "Nobody"), reg_failed);
  EXPECT_EQ(reg_key_exists("Software\\", "Nobody"), 0);
  win32::HKEY made = reg_create_key("Software\\", "Nobody");
  ASSERT_NE(made, reg_failed);
  EXPECT_EQ(reg_key_exists("Software\\", "Nobody"), 1);
  // The two parts are joined as plain text with no separator added, so this names the same key as
  // "Software\\" with "Nobody".
  win32::HKEY opened = reg_open_key("Software\\Nob", "ody");
  EXPECT_NE(opened, reg_failed);
  reg_close_key(opened);

  EXPECT_EQ(reg_set_dword(made, "Sound Volume", 0x01020304), 1);
  uint8_t bytes[4] = {};
  EXPECT_EQ(reg_query(made, "Sound Volume", bytes, 4), 4);
  EXPECT_EQ(bytes[0], 0x04);   // little-endian
  EXPECT_EQ(bytes[3], 0x01);
  EXPECT_EQ(reg_set_string(made, "Name", "Tilda"), 1);
  char name[16] = {};
  // Five letters and the closing zero, which is stored with the string.
  EXPECT_EQ(reg_query(made, "Name", name, sizeof name), 6);
  EXPECT_STREQ(name, "Tilda");
  EXPECT_EQ(reg_delete_value(made, "Name"), 1);
  EXPECT_EQ(reg_delete_value(made, "Name"), 0);
  reg_close_key(made);

  win32::HKEY software = reg_open_key("Software", "");
  EXPECT_EQ(reg_delete_key(software, "Nobody"), 1);
  EXPECT_EQ(reg_delete_key(software, "Nobody"), 0);
  reg_close_key(software);
  EXPECT_EQ(reg_query(reg_failed, "x", bytes, 4), -1);
}

}  // namespace
