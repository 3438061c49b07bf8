// The archive layer of the Windows programs: open ".dta" archives, and
// file-like handles on their members or, failing a member, on plain files.
//
// Archives are searched newest first, the members of one archive from the
// last to the first. A member handle is -21..-2 (member slot + -21, handed
// out from slot 19 down); -1 is failure; any other value is a plain file's
// OS handle. A member's read position lives in its directory entry, so every
// handle on one member shares it, and every open sets it back to 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/arc_directory.h"
#include "platform/win32/types.h"

namespace data {

using arc_handle = int32_t;

constexpr int arc_member_slots = 20;

struct data_archive {
  uint32_t member_count = 0;   // 0: closed
  win32::HANDLE file = win32::INVALID_HANDLE_VALUE;
  data_archive* next = nullptr;       // opened before this one
  data_archive* previous = nullptr;   // opened after this one
  std::unique_ptr<common::archive_entry[]> members;

  data_archive() = default;
  ~data_archive();
  data_archive(const data_archive&) = delete;
  data_archive& operator=(const data_archive&) = delete;
};

// Opens a ".dta" file ("C:\..." or a rooted path as given, anything else
// beside the program) and links it at the head of the open archives. The
// member directory comes from the archive's ".cnt" cache when that matches
// the archive, else from a scan, after which the cache is rewritten.
bool arc_open(data_archive& archive, const char* path);

// Closes an open archive. Member handles still open on it keep their slot
// until arc_fclose but read nothing more.
void arc_close(data_archive& archive);

arc_handle arc_fopen(const char* name);
bool arc_fclose(arc_handle handle);
// Bytes read (0 at the end), or -1.
int32_t arc_fread(arc_handle handle, void* buffer, uint32_t count);
// Origin 0 from the start, 1 from the position, 2 from the end; a member's
// position is kept within 0..size. The new position, or -1.
int32_t arc_fseek(arc_handle handle, int32_t offset, int origin);

// Reads a whole file through the archive layer; false when it cannot be
// opened or read, or holds more than `limit` bytes.
bool arc_read_whole(const char* name, std::vector<uint8_t>& out, size_t limit = SIZE_MAX);

// The OS handle behind a plain-file arc_handle.
inline win32::HANDLE arc_os_handle(arc_handle handle) {
  return reinterpret_cast<win32::HANDLE>(static_cast<intptr_t>(handle));
}

// Removes every carriage return (13) in place; returns the new length.
size_t strip_cr(char* buffer, size_t length);

}  // namespace data
