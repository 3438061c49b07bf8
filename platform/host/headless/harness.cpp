// The program harness: the settings read at start, the script played as the
// virtual clock moves, and the end of a run that outlived its script.
#include "platform/host/headless/harness.h"

#include "platform/host/headless/capture.h"
#include "platform/host/detail/backend.h"
#include "platform/host/detail/fault_list.h"
#include "platform/host/headless/state.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace host::headless::detail {
namespace {

constexpr size_t max_script_bytes = 1 << 20;

const char* setting(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

bool read_script(const std::string& path, host::detail::script& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string(script_variable) + ": cannot read " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().size() > max_script_bytes) {
    error = std::string(script_variable) + ": " + path + " is larger than 1 MB";
    return false;
  }
  std::string why;
  if (!host::detail::parse_script(text.str(), out, why)) {
    error = std::string(script_variable) + ": " + path + ", " + why;
    return false;
  }
  return true;
}

}  // namespace

void finish_at_exit() {
  state& s = st();
  std::lock_guard lock(s.m);
  capture_finish(s);
}

namespace {

// The open, visible display of a title; the newest when there are several.
display_id find_titled(state& s, const std::string& title) {
  for (auto it = s.displays.rbegin(); it != s.displays.rend(); ++it)
    if (it->second.desc.title == title && it->second.desc.visible) return it->first;
  return 0;
}

[[noreturn]] void end_overdue(state& s) {
  std::string reason = host::detail::script_overdue_reason(*s.run);
  std::fprintf(stderr, "korva host: %s; the run ends here with exit code %d\n", reason.c_str(),
               host::detail::script_overdue_exit);
  std::fflush(stderr);
  capture_log(s.clock, "overdue", reason);
  capture_finish(s);
  std::_Exit(host::detail::script_overdue_exit);
}

}  // namespace

bool harness_start(std::string& error) {
  if (const char* list = setting(faults_variable)) {
    std::vector<host::detail::armed_fault> faults;
    if (!host::detail::parse_faults(list, faults, error)) return false;
    for (const auto& f : faults) fault_arm(f.point, f.code, f.times, f.after);
  }
  const char* folder = setting(capture_variable);
  if (folder && !capture_start(folder, error)) return false;
  if (const char* path = setting(script_variable)) {
    host::detail::script_run run;
    if (!read_script(path, run.steps, error)) return false;
    state& s = st();
    std::lock_guard lock(s.m);
    s.run = std::move(run);
  }
  if (folder) {
    st();   // made first, so that it outlives the handler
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
  if (capturing())
    hooks.played = [](const host::detail::script_step& step, uint64_t at) {
      capture_log(at, "script", host::detail::script_step_text(step));
    };
  host::detail::script_advance(*s.run, s.clock, hooks);
  if (host::detail::script_overdue(*s.run, s.clock)) end_overdue(s);
}

}  // namespace host::headless::detail

void host::detail::headless_program_ending() { host::headless::detail::finish_at_exit(); }
