// The music of the sample set: short looping tunes of our own, written as
// 4-channel "M.K." tracker modules (lead, bass, chords, drums).
#pragma once

#include "fixtures/bytes.h"

#include <string>
#include <vector>

namespace sample {

// The names of the tunes without extension: "game01".."game05", "password",
// "gameover", "intro", "map", "the_end".
const std::vector<std::string>& tune_names();
// The ".mod" file of a tune of that list.
fixtures::bytes tune_module(const std::string& name);

}  // namespace sample
