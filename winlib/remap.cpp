/*
 * Builds 256-byte tables that carry pixel values from one palette to another, or loads them from a
 * file, and applies them in place to raw or run-length-coded pixels. The allowed target entries
 * are taken from palette_range and the window's depth when a table is made, so a table does not
 * follow later changes of either.
 */
#include "winlib/remap.h"

#include <algorithm>

#include "common/palette_span.h"
#include "data/archive.h"
#include "winlib/palette.h"

namespace winlib {

namespace {

// The candidates of colour matching: palette_range, and on an 8-bit window
// never the reserved entries.
void candidates(int& first, int& count) {
  // stop is one past the last entry. A range of 0 to 256 on an 8-bit window becomes 10 to 246, 236
  // candidates; a range ending at 5 leaves stop below start, which the last step turns into a
  // count of 0.
  int start = palette_range.first, stop = common::palette_end(palette_range.first, palette_range.count);
  if (palette_detail::window_8bit()) {
    start = std::max(start, 10);
    stop = std::min(stop, 246);
  }
  first = start;
  count = std::max(stop - start, 0);
}

// Walks a run-length-coded image; with a table, passes its pixels through it.
// False when a row runs past `size` bytes.
bool walk_rle(uint8_t* image, size_t size, const uint8_t* table) {
  if (size < 4) return false;
  // The first row's data follows the offset table directly, so its offset is also the table's size
  // at 4 bytes a row: 12 means 3 rows. The rows are then walked one after another without using
  // their own offsets.
  const uint32_t table_bytes = uint32_t(image[0]) | uint32_t(image[1]) << 8 |
                               uint32_t(image[2]) << 16 | uint32_t(image[3]) << 24;
  if (table_bytes % 4 != 0 || table_bytes > size) return false;
  size_t pos = table_bytes;
  for (uint32_t row = 0; row < table_bytes / 4; ++row) {
    for (;;) {
      if (pos >= size) return false;
      const uint8_t code = image[pos++];
      if (code == 0) break;
      if (code >= 128) continue;   // a transparent skip carries no pixels
      if (code > size - pos) return false;
      // Only literal pixels change, never the code bytes, so a second walk over the image takes
      // the same path as the first.
      if (table != nullptr)
        for (size_t i = pos; i < pos + code; ++i) image[i] = table[image[i]];
      pos += code;
    }
  }
  return true;
}

}  // namespace

// Unlike make_remap, this searches the whole of palette_range, reserved entries included.
int nearest_color(const uint8_t* palette, int r, int g, int b) {
  return common::nearest_color(palette, palette_range.first, palette_range.count, r, g, b);
}

void make_remap(const uint8_t* target, const uint8_t* source, uint8_t* table,
                const common::color_transform& transform) {
  int first, count;
  candidates(first, count);
  common::make_remap(target, first, count, source, table, transform, 1);
}

bool apply_remap(uint8_t* pixels, size_t count, const uint8_t* table, unsigned flags) {
  if (pixels == nullptr || table == nullptr) return false;
  if ((flags & remap_rle) == 0) {
    for (size_t i = 0; i < count; ++i) pixels[i] = table[pixels[i]];
    return true;
  }
  // Checked whole before anything changes, so a corrupt image stays as it was.
  return walk_rle(pixels, count, nullptr) && walk_rle(pixels, count, table);
}

void make_bright_remap(const uint8_t* palette, uint8_t* table, int level) {
  level = std::clamp(level, -128, 127);
  if (level == 0) {
    make_remap(palette, palette, table);
    return;
  }
  // The factor runs from 0 (black) to 255. Level 64 gives 192: a component of 100 becomes (19200 +
  // 64) / 128 = 150, and 200 would become 300 and is held at 255.
  const int factor = level + 128;
  make_remap(palette, palette, table, [factor](int& r, int& g, int& b) {
    for (int* c : {&r, &g, &b}) *c = std::min((*c * factor + 64) / 128, 255);
  });
}

void make_bright_remaps(const uint8_t* palette, uint8_t* tables, int n, int from_level, int to_level) {
  for (int i = 0; i < n; ++i) {
    // A single table would divide by zero, so it takes from_level. Multiplying before dividing
    // makes the last table hit to_level exactly: 0 to 10 in four tables gives 0, 3, 6, 10.
    const int level = n == 1 ? from_level : from_level + (to_level - from_level) * i / (n - 1);
    make_bright_remap(palette, tables + 256 * i, level);
  }
}

long load_file(const char* name, void* buffer, long size) {
  constexpr long most = 4L * 1024 * 1024;
  size = std::clamp(size, 0L, most);
  if (buffer == nullptr && size > 0) return -1;
  const data::arc_handle f = data::arc_fopen(name);
  if (f == -1) return -1;
  long got = 0;
  // A read may deliver less than asked, so reading goes on until the size is reached or nothing
  // more comes. A failed read also ends the loop, and the bytes so far are answered.
  while (got < size) {
    const int32_t n = data::arc_fread(f, static_cast<uint8_t*>(buffer) + got, static_cast<uint32_t>(size - got));
    if (n <= 0) break;
    got += n;
  }
  data::arc_fclose(f);
  return got;
}

bool load_remaps(const char* name, uint8_t* out, int tables) {
  if (tables <= 0) return false;
  // load_file stops at 4 MB, so more than 16384 tables always fail. On failure `out` may already
  // hold part of the file.
  const long want = 256L * tables;
  return load_file(name, out, want) == want;
}

}  // namespace winlib
