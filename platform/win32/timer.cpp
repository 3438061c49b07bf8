// Window timers: WM_TIMER on the host's clock, made when the queue is read.
#include "platform/win32/window_table.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace win32 {
namespace detail {
namespace {

// One running timer, identified by hwnd and id together. Both times are microseconds on the clock
// of host::now_us().
struct window_timer {
  std::thread::id owner;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  uint64_t period_us = 0;
  uint64_t due_us = 0;
};

struct timer_table {
  std::mutex lock;
  std::vector<window_timer> timers;   // in the order set
};

timer_table& table() {
  static timer_table* t = new timer_table;   // never destroyed, like the windows
  return *t;
}

}  // namespace

// Scans in the order set, not by due time, and builds a message for the calling thread's first due
// timer that passes the filter.
std::optional<MSG> take_timer(HWND filter, bool remove) {
  const uint64_t now = host::now_us();
  timer_table& t = table();
  std::lock_guard g(t.lock);
  for (window_timer& w : t.timers) {
    if (w.owner != std::this_thread::get_id() || w.due_us > now || (filter && w.hwnd != filter)) continue;
    // Counts from now, so missed periods are not made up: a 100 ms timer due at 500 ms but read at
    // 730 ms is next due at 830 ms. Without remove, it stays due and is found again.
    if (remove) w.due_us = now + w.period_us;
    MSG m;
    m.hwnd = w.hwnd;
    m.message = WM_TIMER;
    m.wParam = w.id;
    m.time = DWORD(now / 1000);
    return m;
  }
  return std::nullopt;
}

uint64_t next_timer_due() {
  timer_table& t = table();
  std::lock_guard g(t.lock);
  // The maximum stands for no timer on this thread; a returned time may already have passed.
  uint64_t next = std::numeric_limits<uint64_t>::max();
  for (const window_timer& w : t.timers)
    if (w.owner == std::this_thread::get_id()) next = std::min(next, w.due_us);
  return next;
}

void kill_timers_of(HWND hwnd) {
  timer_table& t = table();
  std::lock_guard g(t.lock);
  std::erase_if(t.timers, [&](const window_timer& w) { return w.hwnd == hwnd; });
}

}  // namespace detail

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc) {
  std::optional<detail::window_info> w = detail::find_window(hwnd);
  if (!w || proc) return 0;
  detail::window_timer n;
  // The timer belongs to the window's thread, whichever thread sets it, because take_timer matches
  // on owner.
  n.owner = w->owner;
  n.hwnd = hwnd;
  n.id = id;
  // Widened before multiplying, since 5,000,000 ms in microseconds would overflow 32 bits.
  n.period_us = uint64_t(std::max(ms, USER_TIMER_MINIMUM)) * 1000;
  n.due_us = host::now_us() + n.period_us;
  detail::timer_table& t = detail::table();
  std::lock_guard g(t.lock);
  // Setting the same pair again replaces the old timer and moves it to the end of the scan order.
  std::erase_if(t.timers, [&](const detail::window_timer& x) { return x.hwnd == hwnd && x.id == id; });
  t.timers.push_back(n);
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  detail::timer_table& t = detail::table();
  std::lock_guard g(t.lock);
  return std::erase_if(t.timers, [&](const detail::window_timer& x) { return x.hwnd == hwnd && x.id == id; })
             ? TRUE
             : FALSE;
}

}  // namespace win32
