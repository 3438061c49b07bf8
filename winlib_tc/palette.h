// The palette routines of the true-colour library: the range that palette
// operations touch with its stack, setting and reading the screen palette,
// colour matching and remap tables, the fitting of a palette into a
// window's, the shared palette pool, and brightness remaps.
#pragma once

#include <cstdint>

#include "common/color_match.h"
#include "common/palette_span.h"

namespace winlib_tc {

// The entries palette operations touch.
using common::palette_range_t;
extern palette_range_t palette_range;

// The colours last given to the screen palette, entry by entry.
extern uint8_t kept_palette[768];

void set_palrange(int first, int count);
void push_palrange(int first, int count);
void pop_palrange();

// Gives the entries of palette_range that the screen lets the program change
// the colours of a 768-byte palette (black ones marked PC_RESERVED, the
// others 0x44); nothing without a screen palette or on a true-colour screen.
void setpal(const uint8_t* palette);
// Reads the entries of palette_range into a 768-byte buffer at their own
// positions.
void getpal(uint8_t* buffer);
// Sets entries 1..255 again from kept_palette.
void setpal_refresh();

// The entry of palette_range nearest to (r, g, b), the lowest among equals.
int nearest_color(const uint8_t* palette, int r, int g, int b);
// Maps each source colour 1..255 to the nearest candidate of the target
// (palette_range, and only 10..245 on an 8-bit window); entry 0 stays 0.
void make_remap(const uint8_t* target, const uint8_t* source, uint8_t* table,
                const common::color_transform& transform = nullptr);
// Flags bit 0: an rle_mask block of `rows` rows checked when it was loaded
// (only its literal pixels change); otherwise `rows` raw rows of `width`
// pixels, `pitch` bytes apart.
void apply_remap(uint8_t* pixels, int width, int rows, int pitch, const uint8_t* table, int flags);
constexpr int remap_rle = 1;
void fit_window_palette(const void* unused, uint8_t* destination, const uint8_t* source);

extern uint8_t (&pool_palette)[768];
void palette_pool_reset();
// Takes an entry of the usable range for each non-black colour (never
// shared; searched from the start of the range on every call), fills the
// table and rewrites the palette in screen order; 0, the pool unchanged,
// when the slots or the entries run out.
int palette_pool_alloc(uintptr_t owner, uint8_t* palette, uint8_t* table);
int palette_pool_free(uintptr_t owner);

// A remap of a palette onto itself with each component scaled to
// min(255, c x (level + 128) / 128), truncated; level 0 has no transform.
void make_bright_remap(const uint8_t* palette, uint8_t* table, int level);
// `count` tables for levels from `first_level` to `last_level`; a count of 1
// gives the first level.
void make_bright_remaps(const uint8_t* palette, uint8_t* tables, int count, int first_level, int last_level);

}  // namespace winlib_tc
