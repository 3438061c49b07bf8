// A temporary folder for archives, with a private per-user cache folder and
// file times that reading does not move (the last access lies ahead of the
// last write and less than a day away, so the kernel leaves it alone).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/toc_cache.h"
#include "fixtures/arc_writer.h"
#include "fixtures/temp_folder.h"

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CACHE_HOME");
    if (old) saved_cache_home_ = old;
    setenv("XDG_CACHE_HOME", (dir / "user-cache").c_str(), 1);
  }
  void TearDown() override {
    data::toc_cache_set_folder_probe(nullptr);
    if (saved_cache_home_) setenv("XDG_CACHE_HOME", saved_cache_home_->c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
  }

  // Writes an archive of members (name, text) into the folder.
  std::string write_archive(const std::string& name,
                            const std::vector<std::pair<std::string, std::string>>& members) {
    std::vector<fixtures::arc_member> list;
    for (const auto& [n, text] : members) list.emplace_back(n, fixtures::bytes(text.begin(), text.end()));
    return write_raw(name, fixtures::arc_build(list));
  }

  std::string write_raw(const std::string& name, const fixtures::bytes& content) {
    const std::string path = dir / name;
    EXPECT_TRUE(fixtures::write_file(path, content));
    stable_times(path);
    return path;
  }

  static void stable_times(const std::string& path, long write_offset = -3600) {
    const time_t now = time(nullptr);
    struct timespec times[2] = {{now + 3600, 0}, {now + write_offset, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
  }

  static std::string read_member(const char* name) {
    const data::arc_handle h = data::arc_fopen(name);
    if (h == -1) return "<none>";
    char buf[256];
    const int32_t n = data::arc_fread(h, buf, sizeof buf);
    data::arc_fclose(h);
    return n < 0 ? "<error>" : std::string(buf, static_cast<size_t>(n));
  }

  temp_folder dir;

 private:
  std::optional<std::string> saved_cache_home_;
};
