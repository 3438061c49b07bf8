// The Windows build's sample slots: 64 DirectSound samples, played for the
// world through the sample binding.
#pragma once

#include "winlib/sample.h"
#include "world/sample_slots.h"

namespace world::win {

extern sample sample_slots[sample_slot_capacity];

// Binds the slots as the world's sample player (until another is bound).
void bind_sample_slots();

}  // namespace world::win
