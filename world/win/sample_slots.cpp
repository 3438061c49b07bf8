/*
 * Owns the sample slots and the binding through which the world plays them. Loading and freeing
 * take a slot index, which must lie within sample_slot_capacity; only an answer of 1 from
 * sample_load counts as loaded.
 */
#include "world/win/sample_slots.h"

#include "world/win/winlib_binding.h"

namespace world::win {

sample sample_slots[sample_slot_capacity];

namespace {
sample_binding binding;
}  // namespace

void bind_sample_slots() {
  binding.slots = sample_slots;
  binding.count = sample_slot_capacity;
  bind_winlib_samples(binding);
}

}  // namespace world::win

namespace world::policy {

bool sample_slot_load(int slot, const char* name) { return sample_load(&win::sample_slots[slot], name) == 1; }
void sample_slot_free(int slot) { sample_free(&win::sample_slots[slot]); }

}  // namespace world::policy
