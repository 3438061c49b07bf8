// The Windows game's records in the registry: read before every game and
// written after it, so that a change another program made between games
// (the password viewer's reset) is taken over.
#pragma once

#include "flow/game_records.h"

namespace flow {

// Sets the music volume to 128, then, when the key opens, reads "Sound
// Volume" (used only when exactly 4 bytes come back: music from the high
// half, effects from the low), the hall of fame, the names and the progress,
// each only up to its record's size; a value that is missing or shorter
// leaves the rest of its record as it was. A missing key changes nothing.
void read_registry_records(game_records& records);

// Creates or opens the key and writes the four values; a key that cannot be
// created is passed over.
void write_registry_records(const game_records& records);

}  // namespace flow
