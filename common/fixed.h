// 16.16 fixed-point helpers.
#pragma once

#include <cstdint>

namespace common {

using fix16 = int32_t;

constexpr fix16 fix_one = 0x10000;

constexpr fix16 fix_from_int(int v) { return static_cast<fix16>(static_cast<uint32_t>(v) << 16); }

// Integer part, rounded towards minus infinity.
constexpr int fix_floor(fix16 v) { return v >> 16; }

// a x b with the 16.16 product rounded to nearest (halves up).
constexpr int32_t fix_mul(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<int64_t>(a) * b + 0x8000) >> 16);
}

}  // namespace common
