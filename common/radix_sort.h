// Stable least-significant-digit counting sort on a signed 16-bit key.
//
// The sprite scene sorts its records by depth with it and colour matching
// sorts palette entries by red; both need equal keys to keep their order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace common {

// A key and the record's position before sorting (filled by radix_sort16).
struct sort_record16 {
  int16_t key;
  uint16_t index;
};

// The same with a 32-bit payload that travels with the key.
struct sort_record16_wide {
  int16_t key;
  uint16_t index;
  uint32_t value;
};

// Writes each record's position into its index field, then sorts ascending
// by key; equal keys stay in position order. Counts above 65536 cannot carry
// their positions in the index and are refused (nothing is sorted).
void radix_sort16(sort_record16* records, size_t count);

// Sorts ascending by key, equal keys keeping their order; index and value are
// left as the caller set them.
void radix_sort16_wide(sort_record16_wide* records, size_t count);

// An 8-byte record sorted by a signed 32-bit key.
struct sort_record32 {
  int32_t key;
  int32_t value;
};

// Sorts ascending by signed key, equal keys keeping their order: a counting
// pass per key byte, least significant first, the top byte with its sign
// flipped; a pass is left out when every key has the same byte there.
void radix_sort32(sort_record32* records, size_t count);

// The sort for any record type with an `int16_t key` member; `scratch` holds
// at least `count` records. Used by the two above and free of allocation.
template <class Record>
void radix_sort16_with(Record* records, Record* scratch, size_t count) {
  if (count == 0) return;
  size_t low[256] = {};
  size_t high[256] = {};
  auto low_byte = [](const Record& r) { return static_cast<uint16_t>(r.key) & 0xFF; };
  // The sign bit is flipped so that negative keys sort before positive ones.
  auto high_byte = [](const Record& r) { return ((static_cast<uint16_t>(r.key) >> 8) ^ 0x80) & 0xFF; };
  for (size_t i = 0; i < count; ++i) {
    ++low[low_byte(records[i])];
    ++high[high_byte(records[i])];
  }
  size_t lo_sum = 0, hi_sum = 0;
  for (int b = 0; b < 256; ++b) {
    size_t l = low[b], h = high[b];
    low[b] = lo_sum;
    high[b] = hi_sum;
    lo_sum += l;
    hi_sum += h;
  }
  for (size_t i = 0; i < count; ++i) scratch[low[low_byte(records[i])]++] = records[i];
  for (size_t i = 0; i < count; ++i) records[high[high_byte(scratch[i])]++] = scratch[i];
}

}  // namespace common
