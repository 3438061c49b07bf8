/*
 * Measures game time as the distance from one stored counter reading, and chooses where random
 * numbers come from. Elapsed time goes through since_start for the unscaled value and clock_scale
 * for the speed setting. Restarting the clock just moves the stored reading.
 */
#include "winlib/clock.h"

#include <random>

#include "common/rnd.h"
#include "data/archive.h"
#include "platform/win32/perf.h"
#include "winlib/app_frame.h"
#include "winlib/fade.h"
#include "winlib/graph_state.h"

namespace winlib {

uint32_t (*rnd_source)() = rnd_hw;

namespace {

struct clock_state {
  bool started = false;
  uint64_t frequency = 0;
  int64_t start = 0;
};
clock_state clk;

int64_t read_counter() {
  win32::LARGE_INTEGER now;
  win32::QueryPerformanceCounter(&now);
  return now.QuadPart;
}

void ensure_started() {
  if (!clk.started) clock_init();
}

// Unscaled 16.16 time from the start reading to `reading`, measured on the
// counter's low 32 bits.
int32_t since_start(int64_t reading) {
  // The unsigned 32-bit difference stays right when the low half of the counter wraps once. At 10
  // MHz, 170000 counts give 170000 * 65536 / 10000000 = 1114, one clock_tick.
  const uint64_t d = static_cast<uint32_t>(reading - clk.start);
  return static_cast<int32_t>((d << 16) / clk.frequency);
}

int speed_index() { return graph_state.speed_index; }

uint32_t lcg_state = 0;

}  // namespace

void clock_init() {
  win32::LARGE_INTEGER f;
  win32::QueryPerformanceFrequency(&f);
  // A machine without a counter frequency would divide by zero: count in
  // microseconds then, which is what the host clock gives.
  clk.frequency = static_cast<uint32_t>(f.QuadPart) != 0 ? static_cast<uint32_t>(f.QuadPart) : 1000000;
  clk.start = read_counter();
  clk.started = true;
}

void clock_reset() {
  ensure_started();
  clk.start = read_counter();
}

int32_t clock_scale(int32_t t, int speed) {
  switch (speed) {
    // Gives 0 for any time that is not negative, so a clock_wait for a positive time goes on until
    // the speed index changes.
    case 0: return t >> 31;
    case 1: return t >> 2;
    case 2: return t >> 1;
    // Shifting as unsigned lets a large time wrap instead of overflowing a signed value.
    case 4: return static_cast<int32_t>(static_cast<uint32_t>(t) << 1);
    case 5: return static_cast<int32_t>(static_cast<uint32_t>(t) << 2);
    default: return t;
  }
}

int32_t clock_elapsed(int64_t* reading) {
  ensure_started();
  const int64_t now = read_counter();
  if (reading != nullptr) *reading = now;
  return clock_scale(since_start(now), speed_index());
}

int32_t clock_raw() {
  ensure_started();
  return since_start(read_counter());
}

int32_t clock_wait(int32_t until, int32_t cap) {
  ensure_started();
  int64_t now;
  int32_t t;
  // Messages are pumped at least once, even when `until` has already passed. The speed index is
  // read anew each turn, so a change made by a message handler counts at once.
  do {
    pump_messages();
    palstream_check();
    now = read_counter();
    t = clock_scale(since_start(now), speed_index());
  } while (t < until);
  // Restarting from the reading that ended the wait, not a fresh one, keeps the time spent since
  // then in the next wait. The cap limits the answer alone.
  clk.start = now;
  return cap != 0 && t >= cap ? cap : t;
}

uint32_t rnd(uint32_t n) { return common::rnd_below(n, rnd_source); }
uint32_t rnd_raw() { return rnd_source(); }

// Leaves lcg_state as it is, so returning to the seeded generator continues its sequence.
void rnd_select(int which) { rnd_source = which == 0 ? rnd_hw : rnd_lcg; }

void rnd_seed(uint32_t seed) {
  lcg_state = seed;
  rnd_source = rnd_lcg;
}

uint32_t rnd_hw() {
  static std::random_device entropy;
  return static_cast<uint32_t>(entropy());
}

uint32_t rnd_lcg() { return common::lcg_next(lcg_state); }

long file_length(const char* name) {
  const data::arc_handle f = data::arc_fopen(name);
  if (f == -1) return -1;
  const long length = data::arc_fseek(f, 0, 2);
  data::arc_fclose(f);
  return length;
}

}  // namespace winlib
