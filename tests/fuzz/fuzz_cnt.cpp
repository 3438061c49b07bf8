// fuzz-deps: data
// Reads arbitrary bytes as a ".cnt" cache: a cache is trusted only at its
// exact length, and every entry it yields lies inside the archive.
#include <cstdlib>
#include <cstring>

#include "data/toc_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  // The archive's length comes from the input; the expected header is the
  // input's own first bytes, so that the fuzzer reaches the records.
  uint64_t archive_length = 0;
  std::memcpy(&archive_length, data, 8);
  archive_length &= 0xFFFFFFFFFFull;
  data += 8;
  size -= 8;
  uint8_t expected[data::toc_match_size] = {};
  std::memcpy(expected, data, size < sizeof expected ? size : sizeof expected);
  const auto members = data::toc_cache_parse(data, size, expected, archive_length);
  if (!members.empty() && size != data::toc_header_size + members.size() * common::arc_entry_size) abort();
  for (const common::archive_entry& e : members)
    if (!common::arc_entry_fits(e, archive_length) || e.name[sizeof e.name - 1] != 0) abort();
  return 0;
}
