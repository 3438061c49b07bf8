#include "common/radix_sort.h"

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

}  // namespace common
