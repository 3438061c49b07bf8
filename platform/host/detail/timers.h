// The timer table both back ends keep: due instants, start order, and the
// rule that stopping a running timer waits for its callback unless the
// callback itself asks. The caller's mutex guards the table; every function
// here is called with it held.
#pragma once

#include "platform/host/host.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace host::detail {

struct timer {
  uint64_t due = 0, period = 0;
  bool periodic = false;
  uint64_t order = 0;   // start order: breaks ties between equal instants
  timer_callback cb;
  bool running = false;
  bool stopped = false;
};

struct timer_table {
  std::map<timer_id, timer> timers;
  timer_id next_id = 1;
  uint64_t next_order = 0;
  std::condition_variable done;
};

// Returns 0 for a zero period or an empty callback.
timer_id timers_add(timer_table& t, uint64_t now, uint64_t period, bool periodic, timer_callback cb);

// The timer to run next among those due at or before `limit`: the earliest,
// and of equal instants the first started. 0 when none.
timer_id timers_next(const timer_table& t, uint64_t limit);

// Runs a due timer's callback with `lock` released, re-arming it by its
// period first when periodic.
void timers_fire(timer_table& t, std::unique_lock<std::mutex>& lock, timer_id id);

// Stops a timer; waits (releasing `lock`) for a running callback to return,
// unless called from inside it.
void timers_stop(timer_table& t, std::unique_lock<std::mutex>& lock, timer_id id);

// Forgets every timer; a callback running now finds its timer gone and ends.
void timers_clear(timer_table& t);

}  // namespace host::detail
