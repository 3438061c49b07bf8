// fuzz-deps: common
// Scans arbitrary bytes as a ".dta" archive: the scan ends, and every member
// it accepts lies inside the file.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/arc_directory.h"

namespace {

// Backs the scanner's read and seek callbacks with the fuzz input; both reach it through the
// context pointer and share the position `at`.
struct memory_file {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  memory_file f{data, size};
  common::arc_reader r;
  r.context = &f;
  r.read = [](void* c, void* buffer, uint32_t count) {
    auto* m = static_cast<memory_file*>(c);
    // Seeks accept any offset, so a position past the end must give 0 before the subtraction
    // wraps. With 10 bytes and `at` 8, a read of 4 returns 2.
    const size_t n = m->at >= m->size ? 0 : std::min<size_t>(count, m->size - m->at);
    if (n) std::memcpy(buffer, m->data + m->at, n);
    m->at += n;
    return static_cast<int32_t>(n);
  };
  r.seek = [](void* c, uint32_t offset) {
    static_cast<memory_file*>(c)->at = offset;
    return true;
  };
  std::vector<common::archive_entry> members;
  const common::arc_scan_status s = common::arc_scan(r, size, members);
  // Status ok and a non-empty list must go together; either without the other aborts.
  if ((s == common::arc_scan_status::ok) == members.empty()) abort();
  for (const common::archive_entry& e : members) {
    if (!common::arc_entry_fits(e, size) || std::memchr(e.name, 0, sizeof e.name) == nullptr) abort();
    common::arc_find_member(members.data(), static_cast<uint32_t>(members.size()), e.name);
  }
  return 0;
}
