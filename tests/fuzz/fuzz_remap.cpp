// fuzz-deps: winlib
// Passes arbitrary bytes through a remap table as a run-length-coded sprite
// image: a corrupt image must be refused and left as it was, and nothing may
// be read or written outside the block.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "winlib/remap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(255 - i);
  std::vector<uint8_t> block(data, data + size);
  if (!winlib::apply_remap(block.data(), block.size(), table, winlib::remap_rle) &&
      (size > 0 && std::memcmp(block.data(), data, size) != 0))
    std::abort();
  return 0;
}
