// Real time: a monotonic clock, waits, and a timer thread that runs the
// callbacks at their due instants.
#include "platform/host/detail/backend.h"
#include "platform/host/detail/timers.h"
#include "platform/host/sdl/ops.h"
#include "platform/host/sdl/state.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

namespace host::sdl::detail {

namespace {

using steady = std::chrono::steady_clock;

steady::time_point epoch = steady::now();

steady::time_point instant(uint64_t us) { return epoch + std::chrono::microseconds(us); }

struct timer_thread {
  std::mutex m;
  std::condition_variable changed;
  host::detail::timer_table table;
  std::thread thread;
  bool quit = false;
};

// Never destroyed, so no destructor meets the thread: the host's stop joins
// it, at exit at the latest.
timer_thread& timers() {
  static timer_thread& t = *new timer_thread;
  return t;
}

void run_timers() {
  timer_thread& t = timers();
  std::unique_lock lock(t.m);
  while (!t.quit) {
    timer_id next = host::detail::timers_next(t.table, UINT64_MAX);
    if (!next) {
      t.changed.wait(lock);
      continue;
    }
    uint64_t due = t.table.timers.at(next).due;
    if (due > now_us()) {
      // Woken early when a timer starts or stops; the loop looks again.
      t.changed.wait_until(lock, instant(due));
      continue;
    }
    host::detail::timers_fire(t.table, lock, next);
  }
}

}  // namespace

uint64_t now_us() {
  return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(steady::now() - epoch).count());
}

void wait_until(uint64_t deadline_us) {
  if (deadline_us > now_us()) std::this_thread::sleep_until(instant(deadline_us));
}

void wait_event(uint64_t deadline_us) {
  if (!host::detail::queue_empty()) return;
  deadline_us = std::min(deadline_us, script_wake_at());
  uint64_t now = now_us();
  if (deadline_us <= now) return;
  uint64_t ms = std::min<uint64_t>((deadline_us - now + 999) / 1000, INT_MAX);
  SDL_WaitEventTimeout(nullptr, int(ms));
}

void wake() {
  SDL_Event e{};
  e.type = wake_event;
  SDL_PushEvent(&e);
}

timer_id timer_start(uint64_t period_us, bool periodic, timer_callback cb) {
  timer_thread& t = timers();
  std::lock_guard lock(t.m);
  timer_id id = host::detail::timers_add(t.table, now_us(), period_us, periodic, std::move(cb));
  t.changed.notify_all();
  return id;
}

void timer_stop(timer_id id) {
  timer_thread& t = timers();
  std::unique_lock lock(t.m);
  host::detail::timers_stop(t.table, lock, id);
  t.changed.notify_all();
}

void start_timers() {
  timer_thread& t = timers();
  epoch = steady::now();
  t.quit = false;
  t.thread = std::thread(run_timers);
}

void stop_timers() {
  timer_thread& t = timers();
  {
    std::lock_guard lock(t.m);
    t.quit = true;
    t.changed.notify_all();
  }
  // A program may end from inside a timer callback: that thread cannot wait
  // for itself, and it ends with the program.
  if (t.thread.get_id() == std::this_thread::get_id()) t.thread.detach();
  else if (t.thread.joinable()) t.thread.join();
  std::lock_guard lock(t.m);
  host::detail::timers_clear(t.table);
}

}  // namespace host::sdl::detail
