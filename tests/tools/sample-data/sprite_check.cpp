/*
 * Sets up the sprite library for 8-bit drawing, loads sprite sets and unpacks their masks into
 * plain pixels for comparison. The setup comes before loading.
 */
#include "sprite_check.h"

#include "common/rle.h"
#include "platform/host/headless.h"
#include "winlib/graph_state.h"
#include "winlib/palette.h"
#include "winlib/rgb_conversion.h"

namespace sample_test {

void eight_bit_library() {
  host::init();
  host::headless::reset();
  screen_format = {1, 0, 0, 0};
  rgb_conversion.init();
  graph_open = false;
  winlib::set_palrange(1, 255);
}

std::vector<uint8_t> mask_pixels(const winlib::spritemask& m) {
  std::vector<uint8_t> out(static_cast<size_t>(m.width) * m.height, 0);
  // Other storage kinds come back as all zeros, which looks the same as a fully transparent mask.
  if (m.storage != winlib::storage_rle) return out;
  for (int y = 0; y < m.height; ++y) {
    const uint8_t* codes = common::rle_row(m.block(), y);
    int x = 0;
    for (uint8_t c; (c = *codes++) != 0;) {
      if (c < 128) {
        for (int i = 0; i < c; ++i) out[static_cast<size_t>(y) * m.width + x++] = *codes++;
      } else {
        // Codes from 128 up skip transparent pixels, already 0 in out: 128 skips one, 130 three.
        x += c - 127;
      }
    }
  }
  return out;
}

bool load_set(winlib::spriteset& set, const std::string& member) {
  return winlib::spriteset::load(set, member.c_str()) == 1;
}

}  // namespace sample_test
