/*
 * Gives a performance counter in host microseconds, so the difference of two readings divided by
 * the frequency is in seconds; a null pointer gets FALSE.
 */
#include "platform/win32/perf.h"

#include "platform/host/host.h"

namespace win32 {

namespace {
constexpr int64_t counts_per_second = 1000000;   // one count per host microsecond
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) return FALSE;
  frequency->QuadPart = counts_per_second;
  return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (count == nullptr) return FALSE;
  count->QuadPart = static_cast<int64_t>(host::poll_us());
  return TRUE;
}

}  // namespace win32
