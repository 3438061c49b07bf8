// The screen palette: the range that palette operations touch with its
// stack, setting and reading the screen's entries, the copy of what was set,
// and the fitting of a picture palette into a window's palette.
#pragma once

#include <cstdint>

#include "common/palette_span.h"

namespace winlib {

// The entries palette operations touch.
using common::palette_range_t;
extern palette_range_t palette_range;

// The colours last given to the screen palette, entry by entry (768 bytes).
extern uint8_t kept_palette[768];

void set_palrange(int first, int count);
// Saves the current range, then sets the new one.
void push_palrange(int first, int count);
// Restores the last saved range; nothing when none is saved.
void pop_palrange();

// Gives the entries of palette_range that the screen lets the program change
// the colours of a 768-byte palette; null or no screen palette does nothing.
void setpal(const uint8_t* palette);
// Reads the entries of palette_range into a 768-byte buffer at their own
// positions.
void getpal(uint8_t* buffer);
void setpal_black();
void setpal_white();
void setpal_fill(uint8_t value);
// Sets entries 1..255 again from kept_palette.
void setpal_refresh();

// Prepares a picture or sprite-set palette for a window: entries 10..245 of
// the source, the non-black colours of the reserved entries moved into black
// entries from 10 up, the reserved entries black.
void fit_window_palette(const void* unused, uint8_t* destination, const uint8_t* source);

// The shared palette pool: the screen's usable entries handed out to owners
// (any non-zero key, such as the address of a picture), so that several
// pictures and sprite sets show at once in a window's one palette.
extern uint8_t (&pool_palette)[768];
void palette_pool_reset();
// Takes entries for the palette's non-black colours, fills the table (old
// pixel -> screen entry) and rewrites the palette in screen order; 0 when 16
// owners hold entries or too few are free (the pool is then unchanged).
int palette_pool_alloc(uintptr_t owner, uint8_t* palette, uint8_t* table);
int palette_pool_free(uintptr_t owner);

// What the palette modules need of the open screen; only palette.cpp touches
// the screen record and the DirectDraw palette.
namespace palette_detail {
// The entries the program may change: 1..254 full screen, 10..245 in a
// window (first, count); 0, 0 while no screen is open.
int usable_first();
int usable_count();
// A screen open in a window, and one at 8 bits per pixel.
bool windowed();
bool window_8bit();
// Sets entries first .. first + count - 1 of the screen palette from count x
// 3 bytes; false (after nothing) when the screen has no palette. A DirectDraw
// failure is answered as its code in `error` (0 on success).
bool set_entries(int first, int count, const uint8_t* rgb, uint8_t flags, int32_t& error);
// Reads entries first .. first + count - 1 into count x 3 bytes, likewise.
bool get_entries(int first, int count, uint8_t* rgb, int32_t& error);
// Ends the program with the DirectDraw error box naming the operation.
[[noreturn]] void fatal(const char* operation, int32_t error);
}  // namespace palette_detail

}  // namespace winlib
