// The machine's time as its devices see it: nanoseconds, moved on by the
// machine (on the headless host only when the guest waits or polls), and the
// exact conversions between that time and counts of a device's own clock.
#pragma once

#include <cstdint>

namespace pc {

struct clock {
  uint64_t ns = 0;
};

constexpr uint64_t never = UINT64_MAX;
constexpr uint64_t ns_per_second = 1'000'000'000;

// Whole cycles of a `hz` clock in `ns` nanoseconds.
inline uint64_t cycles_in(uint64_t ns, uint64_t hz) {
  return uint64_t((unsigned __int128)ns * hz / ns_per_second);
}

// The first nanosecond at which `cycles` cycles of a `hz` clock have passed.
inline uint64_t ns_for_cycles(uint64_t cycles, uint64_t hz) {
  const unsigned __int128 scaled = (unsigned __int128)cycles * ns_per_second;
  return uint64_t((scaled + hz - 1) / hz);
}

}  // namespace pc
