// The DOS build's tie to the timer interrupt: the DOS main binds the timer's
// 16-bit tick count, which the keys' glint follows (policy::key_glint_clock);
// unbound, that clock reads 0.
#pragma once

#include <cstdint>

namespace world {

void bind_key_glint_ticks(uint16_t (*ticks)());

}  // namespace world
