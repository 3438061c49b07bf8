#include "common/rnd.h"

namespace common {

uint32_t lcg_next(uint32_t& state) {
  state = state * 0x41C64E6Du + 0x3039u;
  return (state >> 16) | (state << 16);
}

uint32_t rnd_below(uint32_t n, rnd_source_fn source) {
  if (n <= 1) return 0;
  // In 64 bits, so that bounds above 2^31 get the full 32-bit mask.
  uint64_t pow2 = 1;
  while (pow2 < n) pow2 <<= 1;
  const uint32_t mask = static_cast<uint32_t>(pow2 - 1);
  for (;;) {
    uint32_t v = source() & mask;
    if (v < n) return v;
  }
}

}  // namespace common
