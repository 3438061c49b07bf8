// Fixed-point sine and cosine over 16-bit angles (65536 to a turn, only the
// top 12 bits used), from a quarter-wave table of 1024 steps.
#pragma once

#include <cstdint>

namespace common {

// Entry i = sin(i x 2 pi / 4096) x 65536, truncated towards zero.
const int32_t* sin16_table();

// 16.16 results in -0x10000 .. 0x10000.
int32_t sin16(uint16_t angle);
int32_t cos16(uint16_t angle);

}  // namespace common
