// A program run by a test on the SDL back end: its input script played on
// real time into the event queue, as the headless back end plays it on the
// virtual clock, and its shots read back from the windows (with the controls
// drawn over them). Message boxes here are real windows: the script's
// answers are not used.
#include "platform/host/detail/backend.h"
#include "platform/host/detail/capture_files.h"
#include "platform/host/detail/harness.h"
#include "platform/host/sdl/ops.h"
#include "platform/host/sdl/state.h"

#include <limits>
#include <mutex>
#include <optional>

namespace host::sdl::detail {
namespace {

std::mutex script_lock;
std::optional<host::detail::script_run> script;

display_id find_titled(const std::string& title) {
  displays& d = disp();
  std::lock_guard lock(d.m);
  for (auto it = d.table.rbegin(); it != d.table.rend(); ++it)
    if (it->second.desc.title == title && it->second.desc.visible) return it->first;
  return 0;
}

void shoot(display_id id, const std::string& name) {
  int w = 0, h = 0;
  std::vector<uint32_t> px = read_window(id, w, h);
  if (!px.empty()) host::detail::capture_ppm(name + ".ppm", w, h, px.data());
}

}  // namespace

bool harness_start(std::string& error) {
  std::lock_guard lock(script_lock);
  return host::detail::read_harness(script, error);
}

void play_program_script() {
  std::lock_guard lock(script_lock);
  if (!script) return;
  host::detail::script_hooks hooks;
  hooks.find = find_titled;
  hooks.emit = [](const event& e) { host::detail::queue_push(e); };
  hooks.answer = [](box_answer) {};
  hooks.shot = shoot;
  hooks.played = host::detail::log_step;
  const uint64_t now = now_us();
  host::detail::script_advance(*script, now, hooks);
  if (host::detail::script_overdue(*script, now)) host::detail::end_overdue_run(*script, now, nullptr);
}

uint64_t script_wake_at() {
  std::lock_guard lock(script_lock);
  return script ? host::detail::script_wake_at(*script) : std::numeric_limits<uint64_t>::max();
}

}  // namespace host::sdl::detail
