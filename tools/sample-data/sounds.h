// The sound samples of the sample set, synthesized: canonical 44-byte RIFF
// headers, PCM, one channel, 8 bits unsigned at 11025 Hz.
#pragma once

#include "fixtures/bytes.h"

#include <string>
#include <vector>

namespace sample {

// The level samples in slot order, by name without extension ("door" ..
// "baloon").
const std::vector<std::string>& level_sample_names();
// The bytes of the level sample of a slot.
fixtures::bytes level_sample(int slot);

fixtures::bytes intro_sample(int slot);   // 0 "i_tick", 1 "i_end", 2 "i_press"
fixtures::bytes test_sample();            // "testsam.wav"

}  // namespace sample
