// Sprite output routines beyond the plain draw: through a remap table, as a
// shadow, through a glass (blend) table and scaled; and pack_area, which packs
// an area of pixels into a new rle_mask block. Every routine clips to
// clip_rect and records what it touches in the dirty list before drawing.
#pragma once

#include <cstdint>

#include "winlib/spritemask.h"

namespace winlib {

// Each sprite pixel p is written as table[p].
void spriteput_remap(spritemask& m, int x, int y, const uint8_t* table);
// Each screen pixel s under an opaque sprite pixel becomes table[s].
void spriteput_shadow(spritemask& m, int x, int y, const uint8_t* table);
// Each screen pixel s under an opaque sprite pixel p becomes table[p x 256 + s].
void spriteput_glass(spritemask& m, int x, int y, const uint8_t* table);
// Scaled by a 16.16 factor about the hot spot, nearest pixel; a scale of 0 or
// below draws nothing.
void spriteput_zoom(spritemask& m, int x, int y, int32_t scale);

// Packs width x height pixels (rows `pitch` bytes apart) into a new block
// (malloc'd) in *out: 1 on success; 0, with *out null, for an empty area or
// exhausted memory. Only 8-bit pixels are packed in this library.
int pack_area(const uint8_t* pixels, uint8_t** out, int width, int height, int pitch, int bpp);

}  // namespace winlib
