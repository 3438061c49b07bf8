/*
 * Serves the library's raw clock reading as an unsigned 32-bit value.
 */
#include "winlib/clock.h"
#include "world/policy.h"

namespace world::policy {

uint32_t key_glint_clock() { return static_cast<uint32_t>(winlib::clock_raw()); }

}  // namespace world::policy
