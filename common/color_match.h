// Nearest-colour matching over 768-byte palettes (256 x red, green, blue,
// each 0..255) and the remap tables built from it.
#pragma once

#include <cstdint>
#include <functional>

namespace common {

// d x d for d = -255..255.
uint32_t color_square(int d);

// Summed squared component differences: 0..195075.
uint32_t color_distance(const uint8_t* a, const uint8_t* b);

// The entry of palette[first .. first + count - 1] nearest to (r, g, b); among
// equals the lowest index. An empty range answers 0.
int nearest_color(const uint8_t* palette, int first, int count, int r, int g, int b);

// Receives a source colour's components and may change them; results are
// clamped to 0..255.
using color_transform = std::function<void(int& r, int& g, int& b)>;

// Fills table[from_entry .. 255] with the entry of target[first .. first +
// count - 1] nearest to each source colour (after the transform, when one is
// given); entries below from_entry become 0. Candidates are searched in order
// of red, so among equal distances the lower red, then the lower index wins.
// An empty candidate range fills the whole table with 0.
void make_remap(const uint8_t* target, int first, int count, const uint8_t* source,
                uint8_t* table, const color_transform& transform, int from_entry);

// Prepares a picture or sprite-set palette for a window, whose entries 0..9
// and 246..255 belong to the system: entries 10..245 of the source, the
// non-black colours of the others moved into black entries from 10 up (the
// rest dropped when none is left), the reserved entries black. The
// destination may be the source.
void fit_window_palette(uint8_t* destination, const uint8_t* source);

// A palette sorted once by green, so that matching a true colour looks only
// at the entries whose green is near its own.
struct sorted_palette {
  // Red, green, blue and palette index, ascending by green, then red, then
  // blue (equal colours in palette order).
  uint8_t entries[256][4];
  // For each green value v, the position of the first entry whose green is
  // at least v; the last entry for a green above every entry's.
  uint8_t green_index[256];
};

void sort_palette(const uint8_t* palette, sorted_palette& out);

// The palette index of the entry nearest to (r, g, b) by the summed absolute
// differences: from the green index outward, one entry up and one down in
// turn, each direction stopping where the green difference alone is no
// longer below the best distance; among equals the entry found first.
uint8_t nearest_sorted(const sorted_palette& s, int r, int g, int b);

}  // namespace common
