// Ranges of palette entries given as a first entry and a count.
#pragma once

#include <algorithm>
#include <cstdint>

namespace common {

// One past the last entry of first .. first + count - 1, kept within the
// 256 entries of a palette (and free of overflow for any count).
constexpr int palette_end(int first, int count) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{first} + count, 0, 256));
}

}  // namespace common
