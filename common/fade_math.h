// The arithmetic of timed palette fades, shared by the Windows and DOS
// libraries: per-component 8.8 current colours and per-step deltas.
#pragma once

#include <cstdint>

namespace common {

// Indexed by palette component (entry x 3 + 0, 1, 2 for red, green, blue).
// Current colours are 8.8 fixed point (integer part = the 0..255 component);
// deltas are added with 16-bit wrap-around.
struct fade_work {
  uint16_t current[768];
  uint16_t delta[768];
};

enum fade_kind {
  fade_towards_color = 0,   // towards (r, g, b) or a target palette
  fade_brighter = 1,
  fade_towards_grey = 2,
};

// Loads the current colours of all 256 entries from a 768-byte palette.
void fade_load(fade_work& w, const uint8_t* palette);

// Sets the deltas of entries first .. first + count - 1 for a fade of `steps`
// steps (at least 1) covering the 16.16 fraction `amount` of the way.
// fade_towards_color reads count x 3 target bytes from `target` (one RGB
// triple per entry of the range); the other kinds ignore it. Entries outside
// 0..255 are ignored.
void fade_prepare(fade_work& w, int first, int count, int steps, int32_t amount,
                  fade_kind kind, const uint8_t* target);

// Advances entries first .. first + count - 1 by one step and writes their
// integer parts to out (count x 3 bytes, first entry first).
void fade_step(fade_work& w, int first, int count, uint8_t* out);

}  // namespace common
