// Headless program starts: recorded for the tests and the capture.
#include "platform/host/headless/capture.h"
#include "platform/host/headless/state.h"
#include "platform/host/programs.h"

namespace host::headless {

bool intercept_program_start(const program_start& request) {
  detail::state& s = detail::st();
  std::lock_guard lock(s.m);
  s.program_starts.push_back(request);
  if (detail::capturing()) detail::capture_program_start(s.clock, request);
  return true;
}

std::vector<program_start> program_starts() {
  detail::state& s = detail::st();
  std::lock_guard lock(s.m);
  return s.program_starts;
}

}  // namespace host::headless
