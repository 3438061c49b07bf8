// Chooses the back end and forwards the seam's calls to it.
#include "platform/host/detail/backend.h"
#include "platform/host/headless.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace host {

namespace {

// Puts one table of back-end operations behind the free functions of the host namespace, so that a
// caller need not know which back end answers. init() chooses a table, starts it and stores its
// address in ops, and most functions below pass their arguments straight through that pointer.
// shutdown() stops what runs and points ops at the headless table again, after which init() may
// start afresh. Both hold init_mutex while they work. The desktop depth is the one value settled
// here, from a test's choice or the environment.
std::mutex init_mutex;
// True once a start was tried, even one that failed; start_ok then holds the answer that later
// init() calls repeat.
bool started = false;
bool start_ok = false;
backend chosen = backend::headless;
std::string error;
// Until init() the headless table answers, so a stray call is harmless.
const detail::backend_ops* ops = &detail::headless_ops();

// A variable set to the empty string counts as unset here.
bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// KORVA_HOST picks the back end; without it SDL is used only when there is a
// display to open windows on.
bool choose(backend& out, std::string& err) {
  const char* v = std::getenv("KORVA_HOST");
  if (!v || !*v) {
    out = env_set("DISPLAY") || env_set("WAYLAND_DISPLAY") ? backend::sdl : backend::headless;
    return true;
  }
  // The match is exact: "SDL" in capitals is refused rather than replaced by a default.
  if (std::strcmp(v, "sdl") == 0) out = backend::sdl;
  else if (std::strcmp(v, "headless") == 0) out = backend::headless;
  else {
    err = "KORVA_HOST must be \"sdl\" or \"headless\"";
    return false;
  }
  return true;
}

void stop_at_exit();

}  // namespace

bool init() {
  std::lock_guard lock(init_mutex);
  // A failed start is not tried again until shutdown() has cleared started.
  if (started) return start_ok;
  started = true;
  error.clear();
  start_ok = choose(chosen, error);
  if (start_ok) {
    const detail::backend_ops& candidate =
        chosen == backend::sdl ? detail::sdl_ops() : detail::headless_ops();
    start_ok = candidate.start(error);
    // Switched only after a successful start, so after a failure calls still go to the headless
    // table.
    if (start_ok) ops = &candidate;
  }
  // Static, so that a run of init(), shutdown(), init() registers the exit handler once; if
  // registering fails, the next successful start tries again.
  static bool at_exit = false;
  if (start_ok && !at_exit) at_exit = std::atexit(stop_at_exit) == 0;
  return start_ok;
}

void shutdown() {
  std::lock_guard lock(init_mutex);
  // Stopped through ops before ops is reset, or the wrong table would be told. The mutex is held
  // and is not recursive, so a back end's stop() must not call init() or shutdown().
  if (started && start_ok) ops->stop();
  started = start_ok = false;
  ops = &detail::headless_ops();
  detail::input_reset();
}

// Compares addresses and so follows the table in use, not chosen: after a failed SDL start the
// answer is headless.
backend current_backend() { return ops == &detail::sdl_ops() ? backend::sdl : backend::headless; }
// Refers to the string that the next start clears; copy it to keep it.
const std::string& last_error() { return error; }

uint64_t now_us() { return ops->now_us(); }
uint64_t poll_us() { return ops->poll_us(); }
void wait_until(uint64_t deadline_us) { ops->wait_until(deadline_us); }
void wait_event(uint64_t deadline_us) { ops->wait_event(deadline_us); }
void wake() { ops->wake(); }
timer_id timer_start(uint64_t period_us, bool periodic, timer_callback cb) {
  return ops->timer_start(period_us, periodic, std::move(cb));
}
void timer_stop(timer_id id) { ops->timer_stop(id); }

display_id display_open(const display_desc& desc) { return ops->display_open(desc); }
void display_close(display_id id) { ops->display_close(id); }
void display_set_title(display_id id, const std::string& title) { ops->display_set_title(id, title); }
void display_move(display_id id, int x, int y) { ops->display_move(id, x, y); }
void display_resize(display_id id, int width, int height) { ops->display_resize(id, width, height); }
void display_set_scale(display_id id, int scale_percent) { ops->display_set_scale(id, scale_percent); }
void display_set_fullscreen(display_id id, bool fullscreen) { ops->display_set_fullscreen(id, fullscreen); }
void display_show(display_id id, bool visible) { ops->display_show(id, visible); }
void display_minimize(display_id id) { ops->display_minimize(id); }
display_desc display_get(display_id id) { return ops->display_get(id); }
void display_set_palette(display_id id, int first, int count, const rgb* entries) {
  ops->display_set_palette(id, first, count, entries);
}
void display_get_palette(display_id id, int first, int count, rgb* entries) {
  ops->display_get_palette(id, first, count, entries);
}
void display_present(display_id id, const void* pixels, int pitch, const rect* rects, int count) {
  ops->display_present(id, pixels, pitch, rects, count);
}
size desktop_size() { return ops->desktop_size(); }

namespace {
std::atomic<int> depth_override{0};   // a headless test's choice, 0 for the setting
}  // namespace

bool valid_desktop_depth(int bits) { return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// A test's override counts only while the headless table is in use. Otherwise the variable is read
// on each call: "16" gives 16, while "12", "abc" or no value gives 32.
int desktop_depth() {
  const int chosen = depth_override.load();
  if (chosen && current_backend() == backend::headless) return chosen;
  const char* v = std::getenv("KORVA_DESKTOP_DEPTH");
  const int bits = v ? std::atoi(v) : 0;
  return valid_desktop_depth(bits) ? bits : 32;
}

// An unsupported depth such as 12 is stored as 0, which hands the choice back to the setting.
void headless::set_desktop_depth(int bits) { depth_override = valid_desktop_depth(bits) ? bits : 0; }
void wait_refresh() { ops->wait_refresh(); }

controller_state controller(int index) { return ops->controller(index); }

bool audio_open(const audio_format& want, audio_callback cb, audio_format* got) {
  return ops->audio_open(want, std::move(cb), got);
}
void audio_close() { ops->audio_close(); }
bool audio_is_open() { return ops->audio_is_open(); }
void audio_lock() { ops->audio_lock(); }
void audio_unlock() { ops->audio_unlock(); }

void program_ending() {
  if (current_backend() == backend::headless) detail::headless_program_ending();
}

namespace {

// A program that ends without shutdown() still stops the back end (and joins
// its threads) at exit: what the run records is finished first.
void stop_at_exit() {
  // Must come before shutdown(), which resets ops: current_backend() would then answer headless
  // even after an SDL run.
  program_ending();
  shutdown();
}

}  // namespace

namespace detail {

void pump() { ops->pump(); }
void apply_mouse_capture(display_id id, bool captured) { ops->mouse_capture(id, captured); }
void apply_cursor_show(bool visible) { ops->cursor_show(visible); }

}  // namespace detail

}  // namespace host
