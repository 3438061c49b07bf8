/*
 * Builds a list of archive members by hopping from header to header through the caller's read and
 * seek functions, then answers name lookups on that list. Entries can also be packed into fixed
 * little-endian records and unpacked again; a loaded record carries no proof that it matches the
 * archive, which is what the fit check is for.
 */
#include "common/arc_directory.h"

#include <cstring>

namespace common {

namespace {

uint32_t get_u32(const uint8_t* p) {
  // The top byte is widened first, so shifting it cannot run into the sign bit of an int.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void put_u32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

arc_scan_status arc_scan(const arc_reader& reader, uint64_t file_length,
                         std::vector<archive_entry>& members) {
  members.clear();
  uint64_t at = 0;
  auto fail = [&](arc_scan_status s) {
    members.clear();
    return s;
  };
  for (;;) {
    uint8_t header[arc_header_size];
    // Two bytes first, because the end header may consist of the mark and method alone.
    int32_t n = reader.read(reader.context, header, 2);
    if (n < 0) return fail(arc_scan_status::read_failed);
    if (n < 2) return fail(arc_scan_status::truncated);
    if (header[0] != arc_mark && header[0] != arc_mark_other) return fail(arc_scan_status::bad_mark);
    if (header[1] == arc_method_end) break;
    if (header[1] != arc_method_stored) return fail(arc_scan_status::bad_method);
    n = reader.read(reader.context, header + 2, arc_header_size - 2);
    if (n < 0) return fail(arc_scan_status::read_failed);
    if (n < static_cast<int32_t>(arc_header_size - 2)) return fail(arc_scan_status::truncated);
    archive_entry e;
    // Copies 12 bytes; the 13th keeps its initial NUL.
    std::memcpy(e.name, header + 2, arc_name_size - 1);
    e.size = get_u32(header + 15);
    const uint64_t data_at = at + arc_header_size;
    // Summed in 64 bits so a huge size cannot wrap. A 100-byte member at 0 has data at 29 and the
    // next header at 129.
    at = data_at + e.size;
    if (at > file_length || at > UINT32_MAX) return fail(arc_scan_status::past_end);
    e.data_offset = static_cast<uint32_t>(data_at);
    members.push_back(e);
    if (!reader.seek(reader.context, static_cast<uint32_t>(at))) return fail(arc_scan_status::read_failed);
  }
  return members.empty() ? arc_scan_status::no_members : arc_scan_status::ok;
}

int arc_namecmp(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (fold(*a) != fold(*b)) return 1;
    if (*a == '\0') return 0;
  }
}

int32_t arc_find_member(const archive_entry* members, uint32_t count, const char* name) {
  // Backwards, so the later of two equal names wins.
  for (uint32_t i = count; i-- > 0;)
    if (arc_namecmp(members[i].name, name) == 0) return static_cast<int32_t>(i);
  return -1;
}

void arc_entry_store(const archive_entry& entry, uint8_t out[arc_entry_size]) {
  std::memset(out, 0, arc_entry_size);
  // Bytes 17-20, the position, stay 0 from the memset.
  std::memcpy(out, entry.name, strnlen(entry.name, arc_name_size - 1));
  put_u32(out + 13, entry.data_offset);
  put_u32(out + 21, entry.size);
}

archive_entry arc_entry_load(const uint8_t in[arc_entry_size]) {
  archive_entry e;
  std::memcpy(e.name, in, arc_name_size - 1);
  e.data_offset = get_u32(in + 13);
  e.size = get_u32(in + 21);
  return e;
}

bool arc_entry_fits(const archive_entry& entry, uint64_t file_length) {
  // The data must leave room for a header before it.
  return entry.data_offset >= arc_header_size &&
         uint64_t(entry.data_offset) + entry.size <= file_length;
}

}  // namespace common
