// The headless harness: the script played on the virtual clock against the
// back end's displays, and the capture finished at the end.
#include "platform/host/headless/harness.h"

#include "platform/host/detail/backend.h"
#include "platform/host/detail/harness.h"
#include "platform/host/headless/capture.h"
#include "platform/host/headless/state.h"

#include <cstdlib>

namespace host::headless::detail {
namespace {

// The open, visible display of a title; the newest when there are several.
display_id find_titled(state& s, const std::string& title) {
  for (auto it = s.displays.rbegin(); it != s.displays.rend(); ++it)
    if (it->second.desc.title == title && it->second.desc.visible) return it->first;
  return 0;
}

}  // namespace

void finish_at_exit() {
  state& s = st();
  std::lock_guard lock(s.m);
  capture_finish(s);
}

bool harness_start(std::string& error) {
  std::optional<host::detail::script_run> run;
  if (!host::detail::read_harness(run, error)) return false;
  state& s = st();   // made before the handler is registered, so that it outlives it
  {
    std::lock_guard lock(s.m);
    s.run = std::move(run);
  }
  if (capturing()) {
    static const bool registered = std::atexit(finish_at_exit) == 0;
    (void)registered;
  }
  return true;
}

void play_program_script(state& s) {
  if (!s.run) return;
  host::detail::script_hooks hooks;
  hooks.find = [&](const std::string& title) { return find_titled(s, title); };
  hooks.emit = [&](const event& e) { enqueue(s, e); };
  hooks.answer = [](box_answer a) { queue_box_answer(a); };
  hooks.shot = [&](display_id id, const std::string& name) {
    if (auto it = s.displays.find(id); it != s.displays.end()) capture_shot(it->second, name);
  };
  hooks.played = host::detail::log_step;
  host::detail::script_advance(*s.run, s.clock, hooks);
  if (host::detail::script_overdue(*s.run, s.clock))
    host::detail::end_overdue_run(*s.run, s.clock, [&] { capture_finish(s); });
}

}  // namespace host::headless::detail

void host::detail::headless_program_ending() { host::headless::detail::finish_at_exit(); }
