/*
 * Opens small archives repeatedly to check when their directory is taken from a cache file and
 * when it is scanned anew. open_from_cache opens an archive, reads one member and returns whether
 * the cache was trusted; toc_cache_last describes the latest open, so its path and written flag
 * must be looked at before the next one. A first open normally misses and writes the cache, and a
 * second hits. The tests then disturb the archive's times, the cache's bytes, its place or the
 * writing of it.
 */
#include "data/toc_cache.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "archive_fixture.h"
#include "fixtures/bytes.h"
#include "platform/win32/error.h"
#include "platform/win32/file.h"

namespace {

namespace fs = std::filesystem;

fixtures::bytes slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return fixtures::bytes(std::istreambuf_iterator<char>(f), {});
}

class TocCacheTest : public ArchiveTest {
 protected:
  // Opens the archive, checks that the directory reads right, and says
  // whether it came from the cache.
  bool open_from_cache(const std::string& path) {
    data::data_archive a;
    EXPECT_TRUE(data::arc_open(a, path.c_str()));
    // Each archive opened through this helper must hold b.txt with the text "second". Reading it
    // shows that the offsets from a trusted cache lead to the right data.
    EXPECT_EQ(read_member("b.txt"), "second");
    return data::toc_cache_last().trusted;
  }

  std::string archive() { return write_archive("vmdata.dta", {{"a.txt", "first"}, {"b.txt", "second"}}); }
};

TEST_F(TocCacheTest, WrittenBesideTheArchiveAndTrustedNextTime) {
  const std::string path = archive();
  EXPECT_FALSE(open_from_cache(path));
  EXPECT_TRUE(data::toc_cache_last().written);
  const std::string cache = dir / "vmdata.cnt";
  EXPECT_EQ(data::toc_cache_last().path, cache);
  const fixtures::bytes c = slurp(cache);
  // A 40-byte header and 25 bytes for each of the two members make 90.
  ASSERT_EQ(c.size(), 40u + 2 * 25);
  EXPECT_EQ(std::string(c.begin(), c.begin() + 8), "COMP_CNT");
  // One byte is compared with the whole file size, which works because this archive is smaller
  // than 256 bytes.
  EXPECT_EQ(c[8], fs::file_size(path));
  EXPECT_EQ(c[36], 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&c[40])), "a.txt");
  EXPECT_EQ(c[40 + 13], 29);   // data offset of the first member
  EXPECT_EQ(win32::GetFileAttributes(cache.c_str()),
            win32::FILE_ATTRIBUTE_HIDDEN | win32::FILE_ATTRIBUTE_ARCHIVE);

  EXPECT_TRUE(open_from_cache(path));
  EXPECT_FALSE(data::toc_cache_last().written);
}

TEST_F(TocCacheTest, RewrittenWhenAnyOfTheThreeTimesChanges) {
  const std::string path = archive();
  open_from_cache(path);
  // The baseline must be a hit, or the misses below would prove nothing. After a change the first
  // open misses and rewrites the cache with the new times, so the next one hits again.
  ASSERT_TRUE(open_from_cache(path));

  stable_times(path, -7200);   // last write moves
  EXPECT_FALSE(open_from_cache(path));
  EXPECT_TRUE(open_from_cache(path));

  const time_t now = time(nullptr);
  struct timespec times[2] = {{now + 1800, 0}, {0, UTIME_OMIT}};   // last access moves
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_FALSE(open_from_cache(path));
  EXPECT_TRUE(open_from_cache(path));

  // A new file with the same bytes and the same access and write times: only its creation differs.
  struct stat st;
  // The times are taken before the copy, then put on the new file, which the rename sets in the
  // place of the old one.
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  fs::copy_file(path, dir / "copy", fs::copy_options::overwrite_existing);
  fs::rename(dir / "copy", path);
  struct timespec same[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), same, 0), 0);
  EXPECT_FALSE(open_from_cache(path));
}

TEST_F(TocCacheTest, TrustedOnlyAtItsExactLength) {
  const std::string path = archive();
  open_from_cache(path);
  const std::string cache = dir / "vmdata.cnt";
  const fixtures::bytes good = slurp(cache);
  // Each case alters the good 90-byte cache. A count of 3 would need 40 + 3 x 25 = 115 bytes. A
  // count of 0 fits its 40 bytes exactly and is still refused, so length is not the only
  // condition. Offset 40 + 25 + 21 is byte 21 of the second member's record.
  struct {
    const char* what;
    fixtures::bytes content;
  } cases[] = {
      {"a byte too many", [&] { auto b = good; b.push_back(0); return b; }()},
      {"a byte short", fixtures::bytes(good.begin(), good.end() - 1)},
      {"count says 3", [&] { auto b = good; b[36] = 3; return b; }()},
      {"count says 0", [&] { auto b = good; b[36] = 0; b.resize(40); return b; }()},
      {"header only", fixtures::bytes(good.begin(), good.begin() + 40)},
      {"member past the archive's end", [&] { auto b = good; b[40 + 25 + 21] = 200; return b; }()},
      {"other magic", [&] { auto b = good; b[0] = 'X'; return b; }()},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(fixtures::write_file(cache, c.content));
    EXPECT_FALSE(open_from_cache(path)) << c.what;
    EXPECT_EQ(slurp(cache), good) << c.what;   // rewritten
  }
}

TEST_F(TocCacheTest, NamedAfterTheArchiveFileNotItsFolder) {
  // The dot in the folder name catches a search for the extension that runs over the whole path:
  // it would give my.cnt, which the last check rules out. In vm.data.dta only the last extension
  // is replaced.
  fs::create_directory(dir / "my.game");
  const std::string one = write_archive("my.game/vm.data.dta", {{"b.txt", "second"}});
  const std::string two = write_archive("my.game/vmintro.dta", {{"b.txt", "second"}});
  const std::string own = write_archive("my.game/old.cnt", {{"b.txt", "second"}});
  EXPECT_FALSE(open_from_cache(one));
  EXPECT_EQ(data::toc_cache_last().path, dir / "my.game/vm.data.cnt");
  EXPECT_FALSE(open_from_cache(two));
  EXPECT_EQ(data::toc_cache_last().path, dir / "my.game/vmintro.cnt");
  // Each keeps its own cache: neither rescans after the other.
  EXPECT_TRUE(open_from_cache(one));
  EXPECT_TRUE(open_from_cache(two));
  // An archive whose own name ends in ".cnt" is never overwritten by its cache.
  EXPECT_FALSE(open_from_cache(own));
  EXPECT_EQ(data::toc_cache_last().path, dir / "my.game/old.cnt.cnt");
  EXPECT_TRUE(open_from_cache(own));
  EXPECT_FALSE(fs::exists(dir / "my.cnt"));
}

TEST_F(TocCacheTest, PerUserFolderWhenTheArchiveFolderIsNotWritable) {
  data::toc_cache_set_folder_probe([](const std::string&) { return false; });
  fs::create_directory(dir / "cd1");
  fs::create_directory(dir / "cd2");
  const std::string one = write_archive("cd1/vmdata.dta", {{"b.txt", "second"}});
  const std::string two = write_archive("cd2/vmdata.dta", {{"b.txt", "second"}});
  EXPECT_FALSE(open_from_cache(one));
  const std::string cache_one = data::toc_cache_last().path;
  EXPECT_FALSE(open_from_cache(two));
  const std::string cache_two = data::toc_cache_last().path;
  for (const std::string& c : {cache_one, cache_two}) {
    EXPECT_EQ(fs::path(c).parent_path(), dir / "user-cache/korvessa");
    EXPECT_EQ(fs::path(c).filename().string().substr(0, 7), "vmdata-");
    EXPECT_TRUE(fs::exists(c));
  }
  EXPECT_NE(cache_one, cache_two);   // same file name, different archives
  EXPECT_EQ(fs::status(dir / "user-cache/korvessa").permissions() & fs::perms::all,
            fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(dir / "cd1/vmdata.cnt"));
  // Two hits in a row show that neither archive overwrote the other's cache.
  EXPECT_TRUE(open_from_cache(one));
  EXPECT_TRUE(open_from_cache(two));
}

// With the real folder check: 0 when the cache went to the per-user folder.
int placement_in_read_only_folder(const std::string& folder, const std::string& path,
                                  const std::string& user_cache) {
  // Failures are returned as codes 10 to 14, one for each step, because this may run in a forked
  // child whose test failures the parent would not see. 10 means that the folder is writable after
  // all.
  if (access(folder.c_str(), W_OK) == 0) return 10;
  data::data_archive a;
  if (!data::arc_open(a, path.c_str())) return 11;
  const data::toc_cache_report first = data::toc_cache_last();
  if (fs::path(first.path).parent_path() != user_cache || !first.written) return 12;
  if (fs::exists(folder + "/vmdata.cnt")) return 13;
  data::arc_close(a);
  if (!data::arc_open(a, path.c_str()) || !data::toc_cache_last().trusted) return 14;
  return 0;
}

TEST_F(TocCacheTest, ARealReadOnlyFolderSendsTheCacheToThePerUserFolder) {
  fs::create_directory(dir / "ro");
  const std::string path = write_archive("ro/vmdata.dta", {{"b.txt", "second"}});
  ASSERT_EQ(chmod((dir / "ro").c_str(), 0555), 0);
  const std::string user_cache = dir / "user-cache/korvessa";
  int result;
  if (access((dir / "ro").c_str(), W_OK) != 0) {
    result = placement_in_read_only_folder(dir / "ro", path, user_cache);
  } else {
    // Root writes anywhere; in a user namespace of its own the folder's
    // owner (unmapped there) gets no override, so the mode binds.
    const pid_t child = fork();
    // _exit ends the child at once, without running the parent's exit handlers or flushing its
    // copied buffers. 77 says that no user namespace could be made, and leads to the skip below.
    if (child == 0)
      _exit(unshare(CLONE_NEWUSER) != 0 ? 77 : placement_in_read_only_folder(dir / "ro", path, user_cache));
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code; 99 makes the comparison with 0 fail.
    result = WIFEXITED(status) ? WEXITSTATUS(status) : 99;
  }
  // Write permission is given back before the skip can return, so that the folder's contents can
  // be deleted.
  chmod((dir / "ro").c_str(), 0755);
  if (result == 77) GTEST_SKIP() << "no way to make a folder read-only for this user";
  EXPECT_EQ(result, 0);
}

TEST_F(TocCacheTest, ACacheThatCannotBeWrittenIsDeletedAndTheArchiveOpens) {
  const std::string path = archive();
  win32::file_fault_arm(win32::file_fault::write, win32::ERROR_DISK_FULL);
  EXPECT_FALSE(open_from_cache(path));
  win32::file_fault_clear();
  EXPECT_FALSE(data::toc_cache_last().written);
  EXPECT_FALSE(fs::exists(dir / "vmdata.cnt"));
  // Nowhere to put a cache at all: the archive still opens.
  data::toc_cache_set_folder_probe([](const std::string&) { return false; });
  // A regular file where the cache folder should be: nothing can be created below it, so the
  // per-user choice fails as well.
  ASSERT_TRUE(fixtures::write_file(dir / "not-a-folder", {1}));
  setenv("XDG_CACHE_HOME", (dir / "not-a-folder").c_str(), 1);
  EXPECT_FALSE(open_from_cache(path));
  EXPECT_EQ(data::toc_cache_last().path, "");
}

}  // namespace
