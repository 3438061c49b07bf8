// The RLE span blitters of the true-colour library: every rle_mask is drawn
// through them. Seven members, one for each pair of sprite and screen depth
// that has one, each in four clipping variants (none, left, right, both),
// walk the rows' codes with the shared row walker and combine the literal
// pixels with the screen's through an operation.
#pragma once

#include <cstdint>

namespace winlib_tc {

class C_rgb_conversion;

// Operations.
enum : int { span_copy = 0, span_remap = 1, span_glass = 2, span_light = 3, span_half = 4 };

// Members: 1 8-bit sprite on an 8-bit screen, 2 16 on 16, 3 24 on 24, 4 32 on
// 32, 5 8 on 16, 6 8 on 24, 7 8 on 32; 0 for a pair without one.
int span_member(int sprite_bpp, int screen_bpp);
// Whether a member has an operation: 1 copy, remap, glass, half; 2-4 copy,
// half; 5 glass, light; 6 and 7 glass.
bool span_has(int member, int op);

// Clipping variants.
enum : int { clip_none = 0, clip_left = 1, clip_right = 2, clip_both = 3 };

struct span_args {
  int op = span_copy;
  const uint8_t* row = nullptr;     // the row-table entry of the first row drawn
  const uint8_t* block = nullptr;   // the rle_mask block the offsets count from
  uint8_t* dest = nullptr;          // the screen pixel where the first row starts
  int rows = 0;
  int32_t pitch = 0;                // bytes per screen row
  // The table: 256 bytes (remap), 65,536 bytes indexed sprite x 256 + screen
  // (glass), 64 x 1024 bytes (light); for operation 4 of member 1, the phase
  // byte, whose parity picks the screen addresses drawn and which is
  // inverted after every row.
  const uint8_t* param = nullptr;
  int left_skip = 0;                // pixels cut off the left of every row
  int width = 0;                    // pixels drawn at most in every row
  const C_rgb_conversion* format = nullptr;   // the 16-bit screen's masks (member 5)
};

using span_fn = void (*)(const span_args&);
// rle_span[member - 1][variant]. An operation a member lacks draws nothing,
// its destination still moving on.
extern const span_fn rle_span[7][4];

}  // namespace winlib_tc
