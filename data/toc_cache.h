// The ".cnt" cache of an archive's member directory: a 40-byte header
// ("COMP_CNT", the archive's size and its three file times, the member
// count N) and N 25-byte entry records. It is trusted only when the first 36
// header bytes equal the archive's present values and its length is exactly
// 40 + N x 25.
//
// It sits beside the archive (named after the archive's file name up to its
// last '.') when that folder is a writable fixed disk; otherwise in the
// per-user cache folder, where the name also carries a hash of the archive's
// full path, so that two archives never share a cache.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/arc_directory.h"
#include "platform/win32/types.h"

namespace data {

constexpr uint32_t toc_header_size = 40;
constexpr uint32_t toc_match_size = 36;

// The first 36 header bytes for the archive open on `file`; false when its
// size or times cannot be read.
bool toc_expected_header(win32::HANDLE file, uint8_t out[toc_match_size]);

// Where the cache of the archive at `archive_path` lives; "" when nowhere
// (no writable folder beside it and no per-user cache folder).
std::string toc_cache_path(const std::string& archive_path);

// The entries of a trusted cache; empty when the cache is missing, stale,
// short or holds an entry that does not fit in the archive.
std::vector<common::archive_entry> toc_cache_read(const std::string& cache_path,
                                          const uint8_t expected[toc_match_size],
                                          uint64_t archive_length);

// The entries of a whole cache file's bytes, by the same rules.
std::vector<common::archive_entry> toc_cache_parse(const uint8_t* file, size_t length,
                                           const uint8_t expected[toc_match_size],
                                           uint64_t archive_length);

// Writes the cache (hidden and archive attributes) or, when it cannot be
// written completely, deletes it. True when written.
bool toc_cache_write(const std::string& cache_path, const uint8_t header[toc_match_size],
                     const std::vector<common::archive_entry>& members);

// What the last arc_open did with the cache.
struct toc_cache_report {
  std::string path;
  bool trusted = false;   // the directory came from the cache
  bool written = false;   // the cache was (re)written
};
const toc_cache_report& toc_cache_last();
void toc_cache_note(const toc_cache_report& report);

// Test hook: decides whether a folder takes a cache beside its archive
// (null restores the real check, which asks the file system).
using toc_folder_probe = bool (*)(const std::string& host_folder);
void toc_cache_set_folder_probe(toc_folder_probe probe);

}  // namespace data
