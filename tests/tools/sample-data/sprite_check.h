// Sprite sets of the sample set loaded through the Windows library, and the
// pixels of their masks, for the tests of the art.
#pragma once

#include "winlib/spriteset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sample_test {

// Prepares the library as an 8-bit full screen leaves it (no conversion,
// every entry but 0 usable) on the headless host.
void eight_bit_library();

// The mask's pixels, width x height, 0 transparent.
std::vector<uint8_t> mask_pixels(const winlib::spritemask& m);

// Loads `member` of the archives open now; false when it does not load.
bool load_set(winlib::spriteset& set, const std::string& member);

}  // namespace sample_test
