// The virtual clock and its timers. The clock moves only when a thread waits
// or polls; every timer due on the way runs at its own instant, in start
// order, on the thread that moved the clock.
#include "platform/host/detail/backend.h"
#include "platform/host/headless.h"
#include "platform/host/headless/ops.h"
#include "platform/host/headless/state.h"

#include <algorithm>
#include <limits>

namespace host::headless::detail {

state& st() {
  // Never destroyed: the host's stop at exit may run after the program's
  // statics are gone, and it still needs this.
  static state& s = *new state;
  return s;
}

void move_clock(std::unique_lock<std::mutex>& lock, uint64_t t) {
  state& s = st();
  if (t > s.clock) s.clock = t;
  deliver_script(s);
  play_program_script(s);
  pull_audio(lock);
}

namespace {

// One thread at a time walks the clock through timers, so that callbacks
// never overlap and run in one order.
std::mutex advance_mutex;
thread_local bool advancing = false;

}  // namespace

void advance_to(uint64_t target) {
  state& s = st();
  if (advancing) {
    // Waiting from inside a callback moves time on; the timers that fall
    // due meanwhile run, late, once the callback has returned.
    std::unique_lock lock(s.m);
    move_clock(lock, target);
    return;
  }
  std::lock_guard walk(advance_mutex);
  advancing = true;
  std::unique_lock lock(s.m);
  for (;;) {
    timer_id next = host::detail::timers_next(s.timers, target);
    if (!next) {
      if (s.clock >= target) break;
      move_clock(lock, target);
    } else if (uint64_t due = s.timers.timers.at(next).due; due > s.clock) {
      move_clock(lock, due);
    } else {
      host::detail::timers_fire(s.timers, lock, next);
    }
  }
  advancing = false;
}

uint64_t now_us() {
  state& s = st();
  std::lock_guard lock(s.m);
  return s.clock;
}

uint64_t poll_us() {
  advance_to(now_us() + poll_step_us);
  return now_us();
}

void wait_until(uint64_t deadline_us) { advance_to(deadline_us); }

void wait_event(uint64_t deadline_us) {
  state& s = st();
  uint64_t target = deadline_us;
  {
    std::lock_guard lock(s.m);
    if (s.woken) {
      s.woken = false;
      return;
    }
    // A window the script waits for may have opened since the clock last moved.
    play_program_script(s);
    if (s.run) target = std::min(target, host::detail::script_wake_at(*s.run));
    if (!s.script.empty()) target = std::min(target, s.script.begin()->first);
    for (const auto& [id, t] : s.timers.timers)
      if (!t.stopped) target = std::min(target, t.due);
  }
  if (!host::detail::queue_empty()) return;
  // Nothing scheduled and no deadline: nothing can ever arrive, so the
  // clock stays where it is instead of leaping to the end of time.
  if (target == std::numeric_limits<uint64_t>::max()) return;
  advance_to(target);
  std::lock_guard lock(s.m);
  s.woken = false;
}

void wake() {
  state& s = st();
  std::lock_guard lock(s.m);
  s.woken = true;
}

timer_id timer_start(uint64_t period_us, bool periodic, timer_callback cb) {
  state& s = st();
  std::lock_guard lock(s.m);
  return host::detail::timers_add(s.timers, s.clock, period_us, periodic, std::move(cb));
}

void timer_stop(timer_id id) {
  state& s = st();
  std::unique_lock lock(s.m);
  host::detail::timers_stop(s.timers, lock, id);
}

}  // namespace host::headless::detail

namespace host::headless {

uint64_t next_input_us() {
  detail::state& s = detail::st();
  std::lock_guard lock(s.m);
  detail::play_program_script(s);
  uint64_t at = std::numeric_limits<uint64_t>::max();
  if (s.run) at = std::min(at, host::detail::script_wake_at(*s.run));
  if (!s.script.empty()) at = std::min(at, s.script.begin()->first);
  return at;
}

}  // namespace host::headless
