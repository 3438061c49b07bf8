// The virtual clock and its timers. The clock moves only when a thread waits
// or polls; every timer due on the way runs at its own instant, in start
// order, on the thread that moved the clock.
#include "platform/host/detail/backend.h"
#include "platform/host/headless/ops.h"
#include "platform/host/headless/state.h"

#include <algorithm>
#include <limits>

namespace host::headless::detail {

state& st() {
  static state s;
  return s;
}

void move_clock(std::unique_lock<std::mutex>& lock, uint64_t t) {
  state& s = st();
  if (t > s.clock) s.clock = t;
  deliver_script(s);
  pull_audio(lock);
}

namespace {

// One thread at a time walks the clock through timers, so that callbacks
// never overlap and run in one order.
std::mutex advance_mutex;
thread_local bool advancing = false;

using timer_iter = std::map<timer_id, timer>::iterator;

timer_iter next_due(state& s, uint64_t limit) {
  auto best = s.timers.end();
  for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
    const timer& t = it->second;
    if (t.running || t.stopped || t.due > limit) continue;
    if (best == s.timers.end() || t.due < best->second.due ||
        (t.due == best->second.due && t.order < best->second.order))
      best = it;
  }
  return best;
}

void fire(std::unique_lock<std::mutex>& lock, state& s, timer_iter it) {
  const timer_id id = it->first;
  timer& t = it->second;
  t.running = true;
  if (t.periodic) t.due += t.period;
  timer_callback cb = t.cb;
  lock.unlock();
  {
    host::detail::callback_scope scope(id);
    cb();
  }
  lock.lock();
  auto done = s.timers.find(id);
  if (done != s.timers.end()) {
    done->second.running = false;
    if (!done->second.periodic || done->second.stopped) s.timers.erase(done);
  }
  s.timer_done.notify_all();
}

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
    timer_iter it = next_due(s, target);
    if (it == s.timers.end()) {
      if (s.clock >= target) break;
      move_clock(lock, target);
    } else if (it->second.due > s.clock) {
      move_clock(lock, it->second.due);
    } else {
      fire(lock, s, it);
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
    if (!s.script.empty()) target = std::min(target, s.script.begin()->first);
    for (const auto& [id, t] : s.timers)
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
  if (period_us == 0 || !cb) return 0;
  state& s = st();
  std::lock_guard lock(s.m);
  timer_id id = s.next_timer++;
  timer& t = s.timers[id];
  t.due = s.clock + period_us;
  t.period = period_us;
  t.periodic = periodic;
  t.order = s.next_order++;
  t.cb = std::move(cb);
  return id;
}

void timer_stop(timer_id id) {
  state& s = st();
  std::unique_lock lock(s.m);
  auto it = s.timers.find(id);
  if (it == s.timers.end()) return;
  if (!it->second.running) {
    s.timers.erase(it);
    return;
  }
  // Running: its own callback only marks it; anyone else waits for the
  // callback to return so that nothing it uses goes away under it.
  it->second.stopped = true;
  if (host::detail::current_timer() == id) return;
  s.timer_done.wait(lock, [&] {
    auto j = s.timers.find(id);
    return j == s.timers.end() || !j->second.running;
  });
  s.timers.erase(id);
}

void clear_timers(state& s) {
  // A callback running now finds its timer gone and simply ends.
  s.timers.clear();
  s.woken = false;
  s.timer_done.notify_all();
}

}  // namespace host::headless::detail
