// The game clock on the performance counter (16.16 seconds, scaled by the
// Speed setting), the tick wait, sine and cosine, random numbers and the
// length of an archive file.
#pragma once

#include <cstdint>

#include "common/sin16.h"

namespace winlib {

using common::cos16;
using common::sin16;

// One game tick: 1114/65536 s, about 17 ms.
constexpr int32_t clock_tick = 1114;

// Reads the counter frequency and starts the clock (also done on first use).
void clock_init();
// Restarts the clock now.
void clock_reset();
// Time since the last restart, scaled by the game speed; stores the counter
// reading used.
int32_t clock_elapsed(int64_t* reading);
// Pumps messages until the scaled time since the last restart reaches
// `until`, restarts the clock from the reading that ended the wait and
// answers the time waited, or `cap` when cap is not 0 and was reached.
int32_t clock_wait(int32_t until, int32_t cap);
// Time since the last restart, not scaled.
int32_t clock_raw();
// The scaled form of a 16.16 time at speed index 0..5 (Stop, 25%, 50%,
// 100%, 200%, 400%); other indexes count as 100%.
int32_t clock_scale(int32_t t, int speed);

// A uniform value 0..n-1 from the current source (0 for n of 0 or 1).
uint32_t rnd(uint32_t n);
uint32_t rnd_raw();
// 0 selects the entropy source, anything else the seeded generator.
void rnd_select(int which);
// Sets the generator's state and makes it the source.
void rnd_seed(uint32_t seed);
uint32_t rnd_hw();
uint32_t rnd_lcg();
extern uint32_t (*rnd_source)();

// Length in bytes of a file opened through the archive layer, or -1.
long file_length(const char* name);

}  // namespace winlib
