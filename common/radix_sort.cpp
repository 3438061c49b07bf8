/*
 * Sorts records stably with one counting pass per key byte, moving them between the caller's array
 * and a scratch buffer kept per thread and record type. The 16-bit sorts make two passes and so
 * end in the caller's array; the 32-bit sort swaps the two buffers after each pass it makes and
 * copies back if needed.
 */
#include "common/radix_sort.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace common {

namespace {

// Scratch kept between sorts so that a sort per frame allocates only when the
// record count grows.
template <class Record>
Record* scratch_for(size_t count) {
  thread_local std::vector<Record> scratch;
  if (scratch.size() < count) scratch.resize(count);
  return scratch.data();
}

}  // namespace

void radix_sort16(sort_record16* records, size_t count) {
  if (count > 0x10000) return;
  for (size_t i = 0; i < count; ++i) records[i].index = static_cast<uint16_t>(i);
  radix_sort16_with(records, scratch_for<sort_record16>(count), count);
}

void radix_sort16_wide(sort_record16_wide* records, size_t count) {
  radix_sort16_with(records, scratch_for<sort_record16_wide>(count), count);
}

void radix_sort32(sort_record32* records, size_t count) {
  if (count < 2) return;
  sort_record32* from = records;
  sort_record32* to = scratch_for<sort_record32>(count);
  for (int pass = 0; pass < 4; ++pass) {
    const int shift = 8 * pass;
    const uint32_t flip = pass == 3 ? 0x80u : 0u;
    auto digit = [&](const sort_record32& r) { return ((static_cast<uint32_t>(r.key) >> shift) & 0xFFu) ^ flip; };
    size_t counts[256] = {};
    for (size_t i = 0; i < count; ++i) ++counts[digit(from[i])];
    // A skipped pass also skips the swap, so which buffer holds the result depends on the keys.
    if (counts[digit(from[0])] == count) continue;
    size_t sum = 0;
    for (size_t& c : counts) {
      const size_t n = c;
      c = sum;
      sum += n;
    }
    for (size_t i = 0; i < count; ++i) to[counts[digit(from[i])]++] = from[i];
    std::swap(from, to);
  }
  // Distinct keys from 0 to 255 take one pass and end in scratch.
  if (from != records) std::copy(from, from + count, records);
}

}  // namespace common
