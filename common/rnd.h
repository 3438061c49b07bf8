// The random-number arithmetic shared by the Windows and DOS libraries.
#pragma once

#include <cstdint>

namespace common {

// One step of the linear congruential generator: state x 0x41C64E6D + 0x3039
// (mod 2^32); answers the new state with its 16-bit halves exchanged.
uint32_t lcg_next(uint32_t& state);

using rnd_source_fn = uint32_t (*)();

// A uniform value below n drawn from `source`: values are masked to the next
// power of two and redrawn until one is below n. n of 0 or 1 answers 0
// without drawing.
uint32_t rnd_below(uint32_t n, rnd_source_fn source);

}  // namespace common
