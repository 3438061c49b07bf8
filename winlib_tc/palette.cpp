/*
 * Writes and reads the screen palette and builds 256-byte tables that map one palette's colours
 * onto another's. Setting, reading and matching work on palette_range, which push and pop can
 * change for a while. What setpal writes is also kept in kept_palette, from which setpal_refresh
 * gives it again. The pool is separate: it hands out entries of the screen's usable range to
 * owners and pays no heed to palette_range.
 */
#include "winlib_tc/palette.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/palette_pool.h"
#include "common/palette_span.h"
#include "common/rle.h"
#include "winlib_tc/ddraw_error.h"
#include "winlib_tc/graph_state.h"
#include "winshared/screen_objects.h"

namespace winlib_tc {

palette_range_t palette_range = {1, 255};
uint8_t kept_palette[768];

namespace {

std::vector<palette_range_t> saved_ranges;
common::palette_pool the_pool;

constexpr uint8_t pc_reserved = 0x01, entry_flags_set = 0x44;

// Both are 0 while the screen is closed, whatever graph_state still holds.
int usable_first() { return graph_open ? graph_state.first_usable : 0; }
int usable_count() { return graph_open ? graph_state.usable_count : 0; }
bool window_8bit() { return graph_open && !graph_state.fullscreen && screen_format.palettized; }

}  // namespace

// Another name for the pool's own colours, not a copy of them.
uint8_t (&pool_palette)[768] = the_pool.colors;

void set_palrange(int first, int count) { palette_range = {first, count}; }

void push_palrange(int first, int count) { common::push_range(saved_ranges, palette_range, first, count); }

void pop_palrange() { common::pop_range(saved_ranges, palette_range); }

void setpal(const uint8_t* palette) {
  ddraw::IDirectDrawPalette* pal = graph_state.palette;
  if (!palette || !pal) return;
  const auto [start, stop] = common::usable_span(palette_range, usable_first(), usable_count());
  if (stop <= start) return;
  // Only the span being set is kept, at its own place: a start of 10 copies from byte 30 on. Other
  // entries hold their earlier colours.
  std::memcpy(kept_palette + 3 * start, palette + 3 * start, size_t(3 * (stop - start)));
  win32::PALETTEENTRY entries[256];
  // `entries` is filled from 0 while the palette is indexed by screen entry, hence i - start.
  for (int i = start; i < stop; ++i) {
    const uint8_t* c = palette + 3 * i;
    const bool black = c[0] == 0 && c[1] == 0 && c[2] == 0;
    entries[i - start] = {c[0], c[1], c[2], black ? pc_reserved : entry_flags_set};
  }
  const win32::HRESULT hr = pal->SetEntries(0, win32::DWORD(start), win32::DWORD(stop - start), entries);
  if (hr != ddraw::DD_OK) ddraw_fatal("setpal", hr);
}

void getpal(uint8_t* buffer) {
  ddraw::IDirectDrawPalette* pal = graph_state.palette;
  // Reading covers the whole of palette_range, where setpal is held to the usable entries.
  const auto [start, stop] = common::palette_span(palette_range);
  if (!buffer || !pal || stop <= start) return;
  const win32::HRESULT hr = winshared::read_palette_entries(pal, start, stop - start, buffer + 3 * start);
  if (hr != ddraw::DD_OK) ddraw_fatal("getpal", hr);
}

void setpal_refresh() {
  // The range is widened for this one call, and the caller's range then comes back.
  push_palrange(1, 255);
  setpal(kept_palette);
  pop_palrange();
}

int nearest_color(const uint8_t* palette, int r, int g, int b) {
  return common::nearest_color(palette, palette_range.first, palette_range.count, r, g, b);
}

void make_remap(const uint8_t* target, const uint8_t* source, uint8_t* table,
                const common::color_transform& transform) {
  int start = palette_range.first, stop = common::palette_end(palette_range.first, palette_range.count);
  // Windows keeps ten static colours at each end of an 8-bit palette, so in a window these are not
  // candidates: 1..255 shrinks to 10..245.
  if (window_8bit()) {
    start = std::max(start, 10);
    stop = std::min(stop, 246);
  }
  // A range such as 1..5 in an 8-bit window leaves stop below start, so the count is held at 0.
  common::make_remap(target, start, std::max(stop - start, 0), source, table, transform, 1);
}

void apply_remap(uint8_t* pixels, int width, int rows, int pitch, const uint8_t* table, int flags) {
  if (!pixels || !table || rows <= 0) return;
  if (flags & remap_rle) {
    for (int r = 0; r < rows; ++r)
      common::rle_walk_row<false, false>(common::rle_row(pixels, r), 1, 0, 0, [table](int, const uint8_t* p, int n) {
        // The walk hands out const pixels, but they lie in the caller's writable block. Each is
        // replaced by one byte, so the run lengths stay true.
        auto* px = const_cast<uint8_t*>(p);
        for (int i = 0; i < n; ++i) px[i] = table[px[i]];
      });
    return;
  }
  for (int r = 0; r < rows; ++r) {
    uint8_t* row = pixels + size_t(r) * pitch;
    for (int i = 0; i < width; ++i) row[i] = table[row[i]];
  }
}

void fit_window_palette(const void*, uint8_t* destination, const uint8_t* source) {
  common::fit_window_palette(destination, source);
}

void palette_pool_reset() { common::pool_reset(the_pool); }

int palette_pool_alloc(uintptr_t owner, uint8_t* palette, uint8_t* table) {
  const int first = usable_first();
  // The pool searches from `first` up to, but not including, first + usable_count().
  return common::pool_alloc(the_pool, owner, palette, table, first, first + usable_count()) ? 1 : 0;
}

int palette_pool_free(uintptr_t owner) { return common::pool_free(the_pool, owner, true) ? 1 : 0; }

void make_bright_remap(const uint8_t* palette, uint8_t* table, int level) {
  // Level 0 would scale by 128 / 128 and change no component, so no transform is passed.
  if (level == 0) {
    make_remap(palette, palette, table);
    return;
  }
  const int factor = level + 128;
  make_remap(palette, palette, table, [factor](int& r, int& g, int& b) {
    // Level 64 gives a factor of 192: 100 becomes 150, and 200 would become 300 and is held at
    // 255. Only the top is held, so levels should not go below -128.
    for (int* c : {&r, &g, &b}) *c = std::min(*c * factor / 128, 255);
  });
}

void make_bright_remaps(const uint8_t* palette, uint8_t* tables, int count, int first_level, int last_level) {
  for (int i = 0; i < count; ++i) {
    // A count of 1 is handled apart because count - 1 would divide by zero. Five levels from -64
    // to 64 come out as -64, -32, 0, 32 and 64, each filling 256 bytes of `tables`.
    const int level = count == 1 ? first_level : first_level + i * (last_level - first_level) / (count - 1);
    make_bright_remap(palette, tables + 256 * i, level);
  }
}

}  // namespace winlib_tc
