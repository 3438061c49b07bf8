/*
 * Turns Windows paths into host paths and back, finds files whose names differ in case, and picks
 * the user's cache and configuration folders. The mapping tests work on strings alone, whereas
 * name matching and private folders need real files in a temporary folder. Environment variables
 * are shared by the whole process, so the test that changes them puts them back through env_guard.
 */
#include "platform/win32/path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/temp_folder.h"

namespace {

// The drive drops out whatever its letter, so a path relative to a drive becomes a plain relative
// one.
TEST(HostPath, MapsWindowsFormsOntoPosix) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\game\\vmdata.dta", "/game/vmdata.dta"},
      {"d:\\", "/"},
      {"C:", "/"},
      {"C:relative\\x", "relative/x"},
      {"data\\levels\\a.lev", "data/levels/a.lev"},
      {"/already/posix", "/already/posix"},
      {"mixed/forms\\here", "mixed/forms/here"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(win32::host_path(c.in), c.out) << c.in;
}

TEST(WindowsPath, GivesDriveAndBackslashes) {
  EXPECT_EQ(win32::windows_path("/usr/games/korva_w"), "C:\\usr\\games\\korva_w");
  EXPECT_EQ(win32::windows_path("rel/x"), "rel\\x");
  // Spaces pass through, and the way back gives the first path again.
  EXPECT_EQ(win32::host_path(win32::windows_path("/a/b c/d")), "/a/b c/d");
}

TEST(ResolvePath, MatchesMissingNamesWithoutCase) {
  temp_folder dir;
  std::filesystem::create_directory(dir / "Data");
  ASSERT_TRUE(fixtures::write_file(dir / "Data/VMDATA.DTA", {1}));
  ASSERT_TRUE(fixtures::write_file(dir / "Data/exact.txt", {1}));
  // The two spellings can lie side by side only where the file system tells case apart. 'E' is
  // 0x45 and 'e' is 0x65, so EXACT.TXT is the first in byte order.
  ASSERT_TRUE(fixtures::write_file(dir / "Data/EXACT.TXT", {2}));

  EXPECT_EQ(win32::resolve_path(dir.path() + "\\data\\vmdata.dta"), dir / "Data/VMDATA.DTA");
  // An exact name wins over a name that only matches without case.
  EXPECT_EQ(win32::resolve_path(dir / "Data/exact.txt"), dir / "Data/exact.txt");
  // Several matches without case: the first in byte order.
  EXPECT_EQ(win32::resolve_path(dir / "data/Exact.txt"), dir / "Data/EXACT.TXT");
  // A missing name keeps its spelling (where a new file goes) under the matched folder.
  EXPECT_EQ(win32::resolve_path(dir / "DATA/new/File.cnt"), dir / "Data/new/File.cnt");
  // Only A-Z fold: other bytes must match exactly.
  EXPECT_FALSE(win32::same_name_nocase("\xC4.dta", "\xE4.dta"));
  EXPECT_TRUE(win32::same_name_nocase("VmData.Dta", "vmdata.dta"));
}

// Sets environment variables for one test and puts the old values back.
class env_guard {
 public:
  // The old value is saved at the first change of a name; saving again at a second set would keep
  // the test's own value instead. A null value unsets the variable.
  void set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      // An empty optional marks a variable that was not set, so the destructor unsets it instead
      // of leaving it empty.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  ~env_guard() {
    for (auto& [name, value] : saved_)
      if (value) setenv(name.c_str(), value->c_str(), 1); else unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(UserFolders, FollowXdgAndFallBackToHome) {
  env_guard env;
  env.set("HOME", "/home/player");
  env.set("XDG_CACHE_HOME", "/var/cache/player/");
  // The trailing slash of the variable is not doubled when the folder name is added.
  EXPECT_EQ(win32::user_cache_folder(), "/var/cache/player/korvessa");
  // XDG wants absolute paths, so a relative value counts as unset.
  env.set("XDG_CACHE_HOME", "relative/not/allowed");
  EXPECT_EQ(win32::user_cache_folder(), "/home/player/.cache/korvessa");
  env.set("XDG_CACHE_HOME", nullptr);
  EXPECT_EQ(win32::user_cache_folder(), "/home/player/.cache/korvessa");
  env.set("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(win32::user_config_folder(), "/home/player/.config/korvessa");
}

TEST(UserFolders, PrivateFolderIsCreatedForTheOwnerOnly) {
  temp_folder dir;
  std::string f = dir / "a/b/korvessa";
  // The parents a and b do not exist yet and are created on the way.
  ASSERT_TRUE(win32::make_private_folder(f));
  EXPECT_EQ(std::filesystem::status(f).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_TRUE(win32::make_private_folder(f));   // already there
  ASSERT_TRUE(fixtures::write_file(dir / "plain", {1}));
  // A plain file holds the name, so no folder can be made there.
  EXPECT_FALSE(win32::make_private_folder(dir / "plain"));
}

}  // namespace
