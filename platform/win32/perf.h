// The performance counter, on the host clock.
#pragma once

#include <cstdint>

#include "platform/win32/types.h"

namespace win32 {

struct LARGE_INTEGER {
  int64_t QuadPart;
  DWORD LowPart() const { return static_cast<DWORD>(QuadPart); }
};

// Counts per second: fixed at 1 MHz (never 0), so that 32-bit differences of
// readings cover more than an hour.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// A reading is a poll of the host clock: headless, each read moves the
// virtual clock a little, so a busy wait on the counter reaches its end.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);

}  // namespace win32
