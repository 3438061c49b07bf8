// The zone's sound samples by slot number (`sample_slots`): the level sample
// list loaded into slots 0, 1, 2, ... Objects play them by slot only
// (world/samples.h).
#pragma once

#include <cstddef>
#include <string>

#include "world/policy.h"

namespace world {

constexpr int sample_slot_capacity = 64;

// The game's sample list: the names one after another, each ended by a NUL,
// the whole ended by the name "*"; with the build's extension.
std::string game_sample_list();

// Frees every loaded slot, then loads the list's names (`size` bytes) into
// slots 0, 1, 2, ... up to the name "*", at most 64; a file that cannot be
// loaded leaves its slot empty and keeps its number. Answers the count.
int load_samples(const char* list, size_t size);
// Frees every loaded slot; the count becomes 0.
void free_samples();
// Slots handed out by the last load.
int samples_loaded();

}  // namespace world
