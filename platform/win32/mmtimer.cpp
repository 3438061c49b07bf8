/*
 * Provides multimedia timers and the period bookkeeping on top of the host's clock and timers. One
 * shared record, guarded by its lock, maps the ids given to callers to host timers and counts the
 * periods begun. timeSetEvent enters an id, starts the host timer and then fills in its host id;
 * timeKillEvent or a firing one-shot takes the entry out. Callbacks and host timer calls run with
 * the lock released.
 */
#include <atomic>
#include <map>
#include <mutex>

#include "platform/host/host.h"
#include "platform/win32/mmsystem.h"

namespace win32 {

namespace {

constexpr UINT default_min = 1, default_max = 1000000;

struct timer_module {
  std::mutex lock;
  UINT period_min = default_min, period_max = default_max;
  std::map<UINT, int> periods;              // period -> times begun
  // A host timer of 0 means timeSetEvent has not yet stored the real one.
  std::map<UINT, host::timer_id> timers;    // our id -> host timer
  std::atomic<UINT> next_id{1};
};

// Never destroyed: static clean-up objects elsewhere may still kill timers
// while the program ends.
timer_module& mod() {
  static timer_module* m = new timer_module;
  return *m;
}

bool refused(const char* point) { return host::fault_check(point) != 0; }

}  // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
  if (caps == nullptr || size < sizeof(TIMECAPS) || refused("winmm.timeGetDevCaps"))
    return TIMERR_STRUCT;
  std::lock_guard g(mod().lock);
  caps->wPeriodMin = mod().period_min;
  caps->wPeriodMax = mod().period_max;
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) {
  auto& m = mod();
  std::lock_guard g(m.lock);
  if (period < m.period_min || period > m.period_max || refused("winmm.timeBeginPeriod"))
    return TIMERR_NOCANDO;
  ++m.periods[period];
  return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period) {
  auto& m = mod();
  std::lock_guard g(m.lock);
  auto it = m.periods.find(period);
  if (it == m.periods.end()) return TIMERR_NOCANDO;
  // The last end drops the entry, so one more timeEndPeriod for that period answers
  // TIMERR_NOCANDO.
  if (--it->second == 0) m.periods.erase(it);
  return TIMERR_NOERROR;
}

// Wraps to 0 after 2^32 ms, about 49.7 days; unsigned differences stay right across the wrap.
DWORD timeGetTime() { return static_cast<DWORD>(host::poll_us() / 1000); }

MMRESULT timeSetEvent(UINT delay, UINT /*resolution*/, LPTIMECALLBACK callback, DWORD_PTR user,
                      UINT flags) {
  auto& m = mod();
  {
    std::lock_guard g(m.lock);
    if (callback == nullptr || delay < m.period_min || delay > m.period_max) return 0;
  }
  if (refused("winmm.timeSetEvent")) return 0;
  const bool periodic = (flags & TIME_PERIODIC) != 0;
  const UINT id = m.next_id.fetch_add(1);
  // The id is entered (with no host timer yet) before the host can fire, so
  // that a callback may kill its own timer at once.
  {
    std::lock_guard g(m.lock);
    m.timers[id] = 0;
  }
  host::timer_id hid = host::timer_start(uint64_t{delay} * 1000, periodic, [id, callback, user, periodic] {
    // A one-shot leaves the map before its callback, so killing it from inside answers
    // MMSYSERR_INVALPARAM. The lock is dropped first, as the callback may set or kill timers.
    if (!periodic) {
      std::lock_guard g(mod().lock);
      mod().timers.erase(id);
    }
    callback(id, 0, user, 0, 0);
  });
  std::unique_lock g(m.lock);
  auto it = m.timers.find(id);
  if (hid == 0) {
    if (it != m.timers.end()) m.timers.erase(it);
    return 0;
  }
  if (it == m.timers.end()) {
    // Killed, or a one-shot that already fired, before the host answered.
    g.unlock();
    host::timer_stop(hid);
    return id;
  }
  it->second = hid;
  return id;
}

MMRESULT timeKillEvent(UINT id) {
  auto& m = mod();
  host::timer_id hid;
  {
    std::lock_guard g(m.lock);
    auto it = m.timers.find(id);
    if (it == m.timers.end()) return MMSYSERR_INVALPARAM;
    hid = it->second;
    m.timers.erase(it);
  }
  // Stopping may wait for a running callback that needs the lock, so it happens outside it. With
  // hid still 0, timeSetEvent finds the entry gone and stops the host timer itself.
  if (hid != 0) host::timer_stop(hid);
  return TIMERR_NOERROR;
}

namespace test {

void set_timer_caps(UINT period_min, UINT period_max) {
  std::lock_guard g(mod().lock);
  mod().period_min = period_min;
  mod().period_max = period_max;
}

void reset_timer_caps() { set_timer_caps(default_min, default_max); }

int periods_begun() {
  std::lock_guard g(mod().lock);
  int n = 0;
  // Nested begins count singly: period 5 begun twice and 10 once gives 3.
  for (auto& [p, count] : mod().periods) n += count;
  return n;
}

}  // namespace test

}  // namespace win32
