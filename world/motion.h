// Small 16.16 helpers of the objects' motions.
#pragma once

#include <cstdint>

namespace world {

constexpr int32_t fix(int pixels) { return static_cast<int32_t>(static_cast<uint32_t>(pixels) << 16); }
constexpr int pixels(int32_t v) { return v >> 16; }
constexpr int32_t round_to_pixel(int32_t v) { return fix((v + 0x8000) >> 16); }

// |a| of a message argument, as a 16.16 speed.
constexpr int32_t magnitude(intptr_t a) {
  intptr_t m = a < 0 ? -a : a;
  return m > INT32_MAX ? INT32_MAX : static_cast<int32_t>(m);
}

// Moves v by step toward target; true (with v exactly there) on arrival.
inline bool approach(int32_t& v, int32_t target, int32_t step) {
  if (v < target) v = target - v <= step ? target : v + step;
  else if (v > target) v = v - target <= step ? target : v - step;
  return v == target;
}

}  // namespace world
