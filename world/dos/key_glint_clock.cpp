/*
 * Keeps the bound tick function and calls it at each clock reading, widening its 16-bit count to
 * 32 bits.
 */
#include "world/dos/key_glint_clock.h"

#include "world/policy.h"

namespace world {
namespace {

uint16_t (*timer_ticks)() = nullptr;

}  // namespace

void bind_key_glint_ticks(uint16_t (*ticks)()) { timer_ticks = ticks; }

}  // namespace world

namespace world::policy {

uint32_t key_glint_clock() { return timer_ticks ? timer_ticks() : 0; }

}  // namespace world::policy
