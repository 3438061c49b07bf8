// Colour matching against the screen's palette range, remap tables and the
// ".xrf" files that hold them, and the shared palette pool of a window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/color_match.h"

namespace winlib {

// 256 bytes: entry p is the new pixel value of old value p.
using remap_table = uint8_t[256];

// The entry of palette_range nearest to (r, g, b), the lowest index among
// equals; 0 when the range is empty.
int nearest_color(const uint8_t* palette, int r, int g, int b);

// Maps each source colour 1..255 to the nearest candidate of the target (the
// entries of palette_range, and only 10..245 on an 8-bit window); entry 0
// stays 0. No candidate gives a table of zeros.
void make_remap(const uint8_t* target, const uint8_t* source, uint8_t* table,
                const common::color_transform& transform = nullptr);

// Flags bit 0 clear: `count` raw pixels. Set: a run-length-coded sprite
// image of `count` bytes (its row-offset table, then per row: 0 ends it,
// 1..127 that many pixels follow, 128..255 skip). Answers false, changing
// nothing, when the image's structure does not fit in `count` bytes.
bool apply_remap(uint8_t* pixels, size_t count, const uint8_t* table, unsigned flags);
constexpr unsigned remap_rle = 1;

// Tables of a palette onto itself with every colour scaled by (level + 128)
// / 128 (level -128..127): one, or `n` for levels stepping linearly.
void make_bright_remap(const uint8_t* palette, uint8_t* table, int level);
void make_bright_remaps(const uint8_t* palette, uint8_t* tables, int n, int from_level, int to_level);

// Reads up to `size` bytes (at most 4 MB) of a file through the archive
// layer; bytes read, or -1 when it cannot be opened. ".xrf" files are read
// whole this way: tables back to back, no header.
long load_file(const char* name, void* buffer, long size);

// Loads an ".xrf" file of exactly `tables` remap tables into `out`
// (tables x 256 bytes); false when the file is missing or shorter.
bool load_remaps(const char* name, uint8_t* out, int tables);

}  // namespace winlib
