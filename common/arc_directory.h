// The member directory of a ".dta" archive: the ARC headers it is read from,
// the 25-byte entry records, and the name matching. Shared by the Windows
// archive layer and the DOS one, which differ only in how they reach files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace common {

constexpr uint32_t arc_header_size = 29;
constexpr uint32_t arc_entry_size = 25;
constexpr uint32_t arc_name_size = 13;
constexpr uint8_t arc_mark = 0x1A;
constexpr uint8_t arc_mark_other = 0xD1;
constexpr uint8_t arc_method_end = 0;
constexpr uint8_t arc_method_stored = 2;

struct archive_entry {
  char name[arc_name_size] = {};   // NUL-terminated
  uint32_t data_offset = 0;        // first data byte, just behind the member's header
  uint32_t position = 0;           // read position, shared by every handle on the member
  uint32_t size = 0;               // stored size
};

// How a directory scan reaches the archive file.
struct arc_reader {
  void* context = nullptr;
  // Up to `count` bytes into `buffer`: the bytes read, -1 on failure.
  int32_t (*read)(void* context, void* buffer, uint32_t count) = nullptr;
  // Moves to `offset` from the file's start; false on failure.
  bool (*seek)(void* context, uint32_t offset) = nullptr;
};

enum class arc_scan_status {
  ok,
  bad_mark,     // a header whose mark is neither 0x1A nor 0xD1
  bad_method,   // a method other than 0 (end) and 2 (stored)
  truncated,    // a header cut short, or no end header
  past_end,     // a member whose data would run past the end of the file
  no_members,
  read_failed,
};

// Walks the headers from the file's start to the end header, checking each
// member against the file's real length. On success `members` holds them in
// archive order; otherwise it is empty.
arc_scan_status arc_scan(const arc_reader& reader, uint64_t file_length,
                         std::vector<archive_entry>& members);

// 0 when the names are equal byte for byte with A-Z folded to a-z, else 1.
int arc_namecmp(const char* a, const char* b);

// The index of the last member named `name`, or -1.
int32_t arc_find_member(const archive_entry* members, uint32_t count, const char* name);

// The 25-byte record of an entry (its position written as 0), and back. A
// loaded name is always NUL-terminated.
void arc_entry_store(const archive_entry& entry, uint8_t out[arc_entry_size]);
archive_entry arc_entry_load(const uint8_t in[arc_entry_size]);

// Whether an entry's data lies inside a file of `file_length` bytes.
bool arc_entry_fits(const archive_entry& entry, uint64_t file_length);

}  // namespace common
