// The headless back end's table, and the test controls that span its parts.
#include "platform/host/detail/backend.h"
#include "platform/host/headless.h"
#include "platform/host/headless/harness.h"
#include "platform/host/headless/ops.h"
#include "platform/host/headless/state.h"

namespace host {

namespace headless {

// Clears the back end's shared state, moves its clock by hand and hands the host its table of
// operations. The state is cleared under its lock, which is released before the host's input,
// faults and desktop depth are reset. Stopping the back end is the same clearing.
void reset() {
  {
    detail::state& s = detail::st();
    std::lock_guard lock(s.m);
    host::detail::timers_clear(s.timers);
    s.woken = false;
    detail::clear_audio(s);
    s.clock = 0;
    s.script.clear();
    s.displays.clear();
    s.focus = 0;
    s.desktop = size{1920, 1080};
    for (controller_state& c : s.controllers) c = controller_state{};
    s.run.reset();
    s.program_starts.clear();
  }
  host::detail::input_reset();
  fault_clear();
  set_desktop_depth(0);
}

// With the clock at 500, advance(1000) walks to 1500 and runs a timer due at 700 on the way.
void advance(uint64_t us) { detail::advance_to(detail::now_us() + us); }

namespace detail {

bool start(std::string& error) { return harness_start(error); }
void stop() { reset(); }

}  // namespace detail

}  // namespace headless

namespace detail {

const backend_ops& headless_ops() {
  static const backend_ops ops = KORVA_HOST_BACKEND_TABLE(headless::detail);
  return ops;
}

}  // namespace detail

}  // namespace host
