/*
 * Sets and reads the screen's palette entries within palette_range, and hands entries to owners
 * through a shared pool. setpal is the way in for the fills and the refresh: it cuts the range to
 * what the screen lets the program change, records the colours in kept_palette, then writes them
 * to DirectDraw. The functions in palette_detail are the ones that touch the screen record.
 */
#include "winlib/palette.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/color_match.h"
#include "common/palette_pool.h"
#include "common/palette_span.h"
#include "platform/directx/ddraw.h"
#include "winlib/ddraw_error.h"
#include "winlib/graph_state.h"
#include "winshared/screen_objects.h"

namespace winlib {

palette_range_t palette_range = {1, 255};
uint8_t kept_palette[768];

namespace {

// Saved ranges, the last pushed at the back.
std::vector<palette_range_t> saved_ranges;

common::palette_pool the_pool;

uint8_t entry_flags_set = 0x44;   // PC_NOCOLLAPSE | PC_RESERVED, as the screen expects

}  // namespace

// A reference, not a copy: it shows the pool's colours as they change.
uint8_t (&pool_palette)[768] = the_pool.colors;

void set_palrange(int first, int count) { palette_range = {first, count}; }

void push_palrange(int first, int count) { common::push_range(saved_ranges, palette_range, first, count); }

void pop_palrange() { common::pop_range(saved_ranges, palette_range); }

void setpal(const uint8_t* palette) {
  if (palette == nullptr) return;
  const auto [start, stop] =
      common::usable_span(palette_range, palette_detail::usable_first(), palette_detail::usable_count());
  if (stop <= start) return;
  // Recorded before the screen is touched, so the colours are kept even when there is no palette
  // to set.
  std::memcpy(kept_palette + 3 * start, palette + 3 * start, size_t(3 * (stop - start)));
  int32_t error = 0;
  // A missing palette answers false and is passed over; only a DirectDraw error ends the program.
  if (palette_detail::set_entries(start, stop - start, palette + 3 * start, entry_flags_set, error) &&
      error != 0)
    palette_detail::fatal("setpal", error);
}

void getpal(uint8_t* buffer) {
  const auto [start, stop] = common::palette_span(palette_range);
  if (buffer == nullptr || stop <= start) return;
  int32_t error = 0;
  if (palette_detail::get_entries(start, stop - start, buffer + 3 * start, error) && error != 0)
    palette_detail::fatal("getpal", error);
}

// Goes through setpal, so the fill also lands in kept_palette, and a later setpal_refresh brings
// back the fill rather than the earlier colours.
void setpal_fill(uint8_t value) {
  if (palette_range.count == 0) return;
  uint8_t colours[768];
  std::memset(colours, value, sizeof colours);
  setpal(colours);
}

void setpal_black() { setpal_fill(0); }
void setpal_white() { setpal_fill(255); }

// The caller's range is put aside so that entries outside it are set again too; setpal still cuts
// 1..255 to the usable ones.
void setpal_refresh() {
  push_palrange(1, 255);
  setpal(kept_palette);
  pop_palrange();
}

void fit_window_palette(const void*, uint8_t* destination, const uint8_t* source) {
  common::fit_window_palette(destination, source);
}

void palette_pool_reset() { common::pool_reset(the_pool); }

int palette_pool_alloc(uintptr_t owner, uint8_t* palette, uint8_t* table) {
  const int first = palette_detail::usable_first();
  // The pool takes a first entry and an end one past the last: 10 and 10 + 236 = 246 in a window.
  return common::pool_alloc(the_pool, owner, palette, table, first,
                            first + palette_detail::usable_count());
}

int palette_pool_free(uintptr_t owner) { return common::pool_free(the_pool, owner, true); }

// ---------------------------------------------------------------- the screen

namespace palette_detail {

int usable_first() { return screen_is_open() ? graph_state.first_usable : 0; }
int usable_count() { return screen_is_open() ? graph_state.usable_count : 0; }
bool windowed() { return screen_is_open() && !graph_state.fullscreen; }
bool window_8bit() { return windowed() && screen_format.bpp == 1; }

// `rgb` starts at the colour of entry `first`, not of entry 0, so callers move their pointer by 3
// * first. `count` may be at most 256, the size of `entries`.
bool set_entries(int first, int count, const uint8_t* rgb, uint8_t flags, int32_t& error) {
  error = 0;
  ddraw::IDirectDrawPalette* pal = graph_state.palette;
  if (pal == nullptr || count <= 0) return false;
  win32::PALETTEENTRY entries[256];
  for (int i = 0; i < count; ++i) entries[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], flags};
  error = pal->SetEntries(0, static_cast<win32::DWORD>(first), static_cast<win32::DWORD>(count), entries);
  return true;
}

bool get_entries(int first, int count, uint8_t* rgb, int32_t& error) {
  error = 0;
  ddraw::IDirectDrawPalette* pal = graph_state.palette;
  if (pal == nullptr || count <= 0) return false;
  error = winshared::read_palette_entries(pal, first, count, rgb);
  return true;
}

void fatal(const char* operation, int32_t error) { ddraw_fatal(operation, error); }

}  // namespace palette_detail

}  // namespace winlib
