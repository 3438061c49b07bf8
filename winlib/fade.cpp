#include "winlib/fade.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "common/fade_math.h"
#include "platform/win32/process.h"
#include "winlib/app_frame.h"
#include "winlib/palette.h"

namespace winlib {

palstream palstreams[palstream_count];

namespace {

common::fade_work work;

win32::UINT timer_id = 0;
win32::UINT timer_period = 0;

// The stream guard: 0 free, 1 while a tick works, 2 while the main thread
// changes streams or the work arrays. The tick takes it only when free and
// otherwise skips; the main thread waits for a running tick to finish.
constexpr int guard_free = 0, guard_tick = 1, guard_main = 2;
std::atomic<int> guard{guard_free};
int main_depth = 0;   // main thread only: nested raises

// A DirectDraw failure met by a tick. The tick cannot end the program from
// the timer thread; the main thread reports it (palstream_check).
std::atomic<int32_t> tick_error{0};

void raise_guard() {
  if (main_depth++ > 0) return;
  for (;;) {
    int expected = guard_free;
    if (guard.compare_exchange_weak(expected, guard_main, std::memory_order_acquire)) return;
    std::this_thread::yield();
  }
}

void lower_guard() {
  if (--main_depth == 0) guard.store(guard_free, std::memory_order_release);
}

struct guard_scope {
  guard_scope() { raise_guard(); }
  ~guard_scope() { lower_guard(); }
  guard_scope(const guard_scope&) = delete;
  guard_scope& operator=(const guard_scope&) = delete;
};

bool valid(int stream) { return stream >= 0 && stream < palstream_count; }

bool any_running() {
  return std::any_of(std::begin(palstreams), std::end(palstreams),
                     [](const palstream& s) { return s.steps_left.load() > 0; });
}

void stop_all_streams() {
  for (int s = 0; s < palstream_count; ++s) palstream_stop(s);
}

// Period 20 ms within the timer's limits; false when the timer cannot start.
bool start_timer() {
  win32::TIMECAPS caps;
  if (win32::timeGetDevCaps(&caps, sizeof caps) != win32::TIMERR_NOERROR) return false;
  const win32::UINT period = std::min(std::max<win32::UINT>(20, caps.wPeriodMin), caps.wPeriodMax);
  if (win32::timeBeginPeriod(period) != win32::TIMERR_NOERROR) return false;
  const win32::UINT id = win32::timeSetEvent(period, 1, palstream_morph, 0, win32::TIME_PERIODIC);
  if (id == 0) {
    win32::timeEndPeriod(period);
    return false;
  }
  timer_id = id;
  timer_period = period;
  // The program's normal end stops the fades with the other timers, before
  // the screen closes.
  win32::add_cleanup(win32::cleanup_stage::timers, stop_all_streams);
  return true;
}

void stop_timer() {
  win32::timeKillEvent(timer_id);
  win32::timeEndPeriod(timer_period);
  timer_id = 0;
}

}  // namespace

palstream::~palstream() {
  // The safety net behind the clean-up stage. The streams are destroyed last
  // one first, so that one stops them all while every stream still exists.
  if (this == &palstreams[palstream_count - 1] && timer_id != 0) stop_all_streams();
}

win32::UINT palstream_timer() { return timer_id; }

void palstream_check() {
  if (int32_t e = tick_error.load()) palette_detail::fatal("palstream_morph", e);
}

int palstream_start(int stream, int32_t duration, int32_t amount, int first, int count, int r, int g,
                    int b, intptr_t mode) {
  palstream_check();
  if (duration <= 0 || !valid(stream)) return 0;
  palstream& s = palstreams[stream];
  if (s.steps_left.load() != 0) return 0;
  const int usable = palette_detail::usable_first();
  const int start = std::max(first, usable);
  const int end = static_cast<int>(
      std::min<int64_t>(int64_t{first} + count, usable + palette_detail::usable_count()));
  if (end <= start) return 1;
  const int n = end - start;
  const int steps = std::clamp(duration / palstream_step, 1, 0x7FFF);

  guard_scope held;
  uint8_t target[768];
  if (mode == palstream_to_color) {
    for (int i = 0; i < n; ++i) {
      target[3 * i] = static_cast<uint8_t>(r);
      target[3 * i + 1] = static_cast<uint8_t>(g);
      target[3 * i + 2] = static_cast<uint8_t>(b);
    }
  } else if (mode != palstream_to_brighter && mode != palstream_to_grey) {
    std::memcpy(target, reinterpret_cast<const uint8_t*>(mode) + 3 * start, size_t(3 * n));
  }
  if (timer_id == 0) {
    // Without a running timer the screen holds the live colours; while one
    // runs, the work array does (earlier or running fades).
    uint8_t live[768];
    std::memcpy(live, kept_palette, sizeof live);
    push_palrange(0, 256);
    getpal(live);
    pop_palrange();
    common::fade_load(work, live);
  }
  const common::fade_kind kind = mode == palstream_to_brighter ? common::fade_brighter
                                 : mode == palstream_to_grey   ? common::fade_towards_grey
                                                               : common::fade_towards_color;
  common::fade_prepare(work, start, n, steps, amount, kind, target);
  if (timer_id == 0 && !start_timer()) return 0;
  s.first = static_cast<uint8_t>(start);
  s.count = static_cast<uint16_t>(n);
  s.steps_left.store(static_cast<int16_t>(steps));
  return 1;
}

int palstream_white(int stream, int32_t duration, int32_t amount, int first, int count) {
  return palstream_start(stream, duration, amount, first, count, 255, 255, 255, palstream_to_color);
}

int palstream_black(int stream, int32_t duration, int32_t amount, int first, int count) {
  return palstream_start(stream, duration, amount, first, count, 0, 0, 0, palstream_to_color);
}

int palstream_color(int stream, int32_t duration, int r, int g, int b, int32_t amount, int first,
                    int count) {
  return palstream_start(stream, duration, amount, first, count, r, g, b, palstream_to_color);
}

int palstream_palette(int stream, int32_t duration, const uint8_t* palette, int32_t amount, int first,
                      int count) {
  if (palette == nullptr) return 0;
  return palstream_start(stream, duration, amount, first, count, 0, 0, 0,
                         reinterpret_cast<intptr_t>(palette));
}

int palstream_bright(int stream, int32_t duration, int32_t amount, int first, int count) {
  return palstream_start(stream, duration, amount, first, count, 0, 0, 0, palstream_to_brighter);
}

int palstream_grey(int stream, int32_t duration, int32_t amount, int first, int count) {
  return palstream_start(stream, duration, amount, first, count, 0, 0, 0, palstream_to_grey);
}

void palstream_wait(int stream) {
  if (!valid(stream)) return;
  while (palstreams[stream].steps_left.load() > 0) {
    palstream_check();
    pump_messages();
    win32::timeGetTime();   // a poll: the clock moves on towards the next tick
  }
  palstream_check();
}

void palstream_stop(int stream) {
  if (!valid(stream)) return;
  guard_scope held;
  palstream& s = palstreams[stream];
  if (s.steps_left.load() > 0) {
    s.steps_left.store(0);
    if (palette_detail::windowed()) {
      push_palrange(s.first, s.count);
      setpal(kept_palette);
      pop_palrange();
    }
  }
  if (!any_running() && timer_id != 0) stop_timer();
}

void palstream_morph(win32::UINT, win32::UINT, win32::DWORD_PTR, win32::DWORD_PTR, win32::DWORD_PTR) {
  int expected = guard_free;
  if (!guard.compare_exchange_strong(expected, guard_tick, std::memory_order_acquire)) return;
  if (tick_error.load() == 0) {
    for (int i = palstream_count - 1; i >= 0; --i) {
      palstream& s = palstreams[i];
      const int16_t left = s.steps_left.load();
      if (left <= 0) continue;
      uint8_t rgb[768];
      common::fade_step(work, s.first, s.count, rgb);
      std::memcpy(kept_palette + 3 * s.first, rgb, size_t(3 * s.count));
      int32_t error = 0;
      palette_detail::set_entries(s.first, s.count, rgb, left > 1 ? 5 : 4, error);
      if (error != 0) {
        tick_error.store(error);
        break;
      }
      // Counted down only once the colours are on the screen, so that a
      // stream seen idle has its final colours in place.
      s.steps_left.store(static_cast<int16_t>(left - 1));
    }
  }
  guard.store(guard_free, std::memory_order_release);
}

}  // namespace winlib
