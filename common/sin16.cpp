/*
 * Answers sine and cosine in 16.16 fixed point from one quarter-wave table, built on first use and
 * mirrored or negated for the other quadrants.
 */
#include "common/sin16.h"

#include <cmath>
#include <numbers>

namespace common {

namespace {

struct quarter_wave {
  int32_t v[1024];
  quarter_wave() {
    for (int i = 0; i < 1024; ++i) {
      v[i] = static_cast<int32_t>(std::trunc(std::sin(i * 2.0 * std::numbers::pi / 4096.0) * 65536.0));
    }
  }
};

const quarter_wave& table() {
  static const quarter_wave t;
  return t;
}

}  // namespace

const int32_t* sin16_table() { return table().v; }

int32_t sin16(uint16_t angle) {
  const int32_t* t = table().v;
  const int a = angle >> 4;
  if (a < 0x400) return t[a];
  // The peak would read t[1024], one past the table; the next step, 0x401, reads t[0x3FF].
  if (a < 0x800) return a == 0x400 ? 0x10000 : t[0x800 - a];
  if (a < 0xC00) return -t[a - 0x800];
  return a == 0xC00 ? -0x10000 : -t[0x1000 - a];
}

int32_t cos16(uint16_t angle) { return sin16(static_cast<uint16_t>(angle + 0x4000)); }

}  // namespace common
