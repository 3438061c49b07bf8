/*
 * Keeps one-shot and periodic timers in a table and runs their callbacks. timers_next picks the id
 * due first and timers_fire runs it with the lock released. The running and stopped flags carry a
 * timer's state across that gap, and the condition variable wakes a thread waiting in timers_stop.
 */
#include "platform/host/detail/backend.h"
#include "platform/host/detail/timers.h"

namespace host::detail {

timer_id timers_add(timer_table& t, uint64_t now, uint64_t period, bool periodic, timer_callback cb) {
  if (period == 0 || !cb) return 0;
  timer_id id = t.next_id++;
  timer& tm = t.timers[id];
  tm.due = now + period;
  tm.period = period;
  tm.periodic = periodic;
  tm.order = t.next_order++;
  tm.cb = std::move(cb);
  return id;
}

// Returns 0 when nothing is due by `limit`; equal due times go to the lower order number.
timer_id timers_next(const timer_table& t, uint64_t limit) {
  timer_id best = 0;
  const timer* b = nullptr;
  for (const auto& [id, tm] : t.timers) {
    if (tm.running || tm.stopped || tm.due > limit) continue;
    if (!b || tm.due < b->due || (tm.due == b->due && tm.order < b->order)) {
      best = id;
      b = &tm;
    }
  }
  return best;
}

void timers_fire(timer_table& t, std::unique_lock<std::mutex>& lock, timer_id id) {
  auto it = t.timers.find(id);
  if (it == t.timers.end()) return;
  timer& tm = it->second;
  tm.running = true;
  // Counted from the due time, so lateness does not add up: due 20, period 10, fired at 27, next
  // due 30.
  if (tm.periodic) tm.due += tm.period;
  timer_callback cb = tm.cb;
  lock.unlock();
  {
    callback_scope scope(id);
    cb();
  }
  lock.lock();
  // Looked up again, since timers_clear may have erased the entry while the lock was released.
  auto done = t.timers.find(id);
  if (done != t.timers.end()) {
    done->second.running = false;
    if (!done->second.periodic || done->second.stopped) t.timers.erase(done);
  }
  t.done.notify_all();
}

void timers_stop(timer_table& t, std::unique_lock<std::mutex>& lock, timer_id id) {
  auto it = t.timers.find(id);
  if (it == t.timers.end()) return;
  if (!it->second.running) {
    t.timers.erase(it);
    return;
  }
  // Running: its own callback only marks it; anyone else waits for the
  // callback to return so that nothing it uses goes away under it.
  it->second.stopped = true;
  if (current_timer() == id) return;
  t.done.wait(lock, [&] {
    auto j = t.timers.find(id);
    return j == t.timers.end() || !j->second.running;
  });
  t.timers.erase(id);
}

void timers_clear(timer_table& t) {
  t.timers.clear();
  t.done.notify_all();
}

}  // namespace host::detail
