// The settings of a program run by a test, and the end of an overdue run.
#include "platform/host/detail/harness.h"

#include "platform/host/detail/capture_files.h"
#include "platform/host/detail/fault_list.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace host::detail {
namespace {

constexpr size_t max_script_bytes = 1 << 20;

// A variable set to nothing counts as not set.
const char* setting(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

bool read_script(const std::string& path, script& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "KORVA_SCRIPT: cannot read " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().size() > max_script_bytes) {
    error = "KORVA_SCRIPT: " + path + " is larger than 1 MB";
    return false;
  }
  // parse_script's reason goes into a string of its own, so the message can name the setting and
  // the file before the line.
  std::string why;
  if (!parse_script(text.str(), out, why)) {
    error = "KORVA_SCRIPT: " + path + ", " + why;
    return false;
  }
  return true;
}

}  // namespace

// True with `script` empty means that no script was asked for. The settings take effect in turn,
// so faults already armed stay armed when the capture folder or the script then fails.
bool read_harness(std::optional<script_run>& script, std::string& error) {
  script.reset();
  if (const char* list = setting("KORVA_FAULTS")) {
    std::vector<armed_fault> faults;
    // The whole list is parsed before the first fault is armed, so a bad entry arms none.
    if (!parse_faults(list, faults, error)) return false;
    for (const armed_fault& f : faults) fault_arm(f.point, f.code, f.times, f.after);
  }
  if (const char* folder = setting("KORVA_CAPTURE"); folder && !capture_open(folder, error)) return false;
  if (const char* path = setting("KORVA_SCRIPT")) {
    script_run run;
    if (!read_script(path, run.steps, error)) return false;
    // Handed over only once parsed; on failure the caller's `script` stays empty.
    script = std::move(run);
  }
  return true;
}

void end_overdue_run(const script_run& run, uint64_t now_us, const std::function<void()>& last_words) {
  const std::string reason = script_overdue_reason(run);
  std::fprintf(stderr, "korva host: %s; the run ends here with exit code %d\n", reason.c_str(), script_overdue_exit);
  std::fflush(stderr);
  capture_log(now_us, "overdue", reason);
  if (last_words) last_words();
  // _Exit runs no destructors and no atexit handlers, so whatever must reach the disk has to be
  // written by the log call and `last_words` above.
  std::_Exit(script_overdue_exit);
}

void log_step(const script_step& step, uint64_t at_us) {
  // Tested first to spare building the text for each step when nothing is captured.
  if (capture_on()) capture_log(at_us, "script", script_step_text(step));
}

}  // namespace host::detail
