// Drawing sprite masks of the true-colour library: each clipped against
// clip_rect and recorded as dirty; surface masks blitted with their colour
// key, RLE masks through the span member of their depth and the screen's
// with the clipping variant chosen once. A mask whose pair of depths has no
// member for the operation draws nothing.
#pragma once

#include <cstdint>

#include "winlib_tc/spritemask.h"

namespace winlib_tc {

// 8-bit RLE masks on an 8-bit screen: screen = table[sprite].
void spriteput_remap(spritemask& m, int x, int y, const uint8_t* table);
// 8-bit RLE masks: a 64 KB table (sprite x 256 + screen value), per colour
// byte or channel on deeper screens.
void spriteput_glass(spritemask& m, int x, int y, const uint8_t* table);
// 8-bit RLE masks on a 16-bit screen: 64 light levels of 1024 bytes.
void spriteput_light16(spritemask& m, int x, int y, const uint8_t* table);
// Scaled by a 16.16 factor, 1-byte RLE masks only; deeper masks end the
// program.
void spriteput_zoom(spritemask& m, int x, int y, int32_t scale);
// The shape of an 8-bit RLE mask filled with the pixels of an 8-bit surface
// mask, both placed by their hot spots at (x, y).
void spriteput_texture(spritemask& m, spritemask& texture, int x, int y);

}  // namespace winlib_tc
