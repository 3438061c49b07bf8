/*
 * Checks how DOS-style paths are taken apart and matched to real files: the drive is split off,
 * backslashes are turned, and names are found whatever their case.
 */
#include "platform/common/path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/bytes.h"
#include "fixtures/temp_folder.h"

namespace {

TEST(DriveForms, SplitTheDriveFromThePath) {
  // Only a letter before the colon is a drive, and it is answered in upper case; "1:\\x" stays
  // whole.
  struct {
    const char* path;
    char drive;
    const char* rest;
  } cases[] = {
      {"C:\\game\\x.dta", 'C', "\\game\\x.dta"}, {"d:relative", 'D', "relative"}, {"C:", 'C', ""},
      {"\\rooted", 0, "\\rooted"},                {"1:\\x", 0, "1:\\x"},          {"", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::drive_letter(c.path), c.drive) << c.path;
    EXPECT_EQ(platform::without_drive(c.path), c.rest) << c.path;
  }
  EXPECT_EQ(platform::with_slashes("a\\b/c\\"), "a/b/c/");
}

TEST(ResolveNocase, FindsEachMissingComponentWithoutCase) {
  temp_folder dir;
  // The mixed case on disk shows that the answer takes the real names, not the spelling asked for.
  std::filesystem::create_directories(dir / "Game/DATA");
  ASSERT_TRUE(fixtures::write_file(dir / "Game/DATA/VMDATA.DTA", {1}));
  EXPECT_EQ(platform::resolve_nocase(dir / "game/data/vmdata.dta"), dir / "Game/DATA/VMDATA.DTA");
  // The first component that matches nothing ends the search; the rest stays as given.
  EXPECT_EQ(platform::resolve_nocase(dir / "GAME/new/Data"), dir / "Game/new/Data");
  EXPECT_EQ(platform::resolve_nocase("relative/x"), "relative/x");
}

}  // namespace
