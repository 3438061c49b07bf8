// The frame a display keeps: its own pixels and, for indexed displays, the
// palette that turns them into 0x00RRGGBB words. Both back ends present
// through it, so a rectangle present and a palette change behave the same.
#pragma once

#include "platform/host/host.h"

#include <array>
#include <cstdint>
#include <vector>

namespace host::detail {

struct frame {
  int width = 0, height = 0;
  pixel_format format = pixel_format::indexed8;
  std::vector<uint8_t> pixels;    // width * height * bytes_per_pixel
  std::array<rgb, 256> palette{};
  // With `hashed` set before frame_init, the frame keeps the hash of each of
  // its pieces (a piece: 64 bytes of a row) and their sum, so that a present
  // rehashes only the pieces it changed.
  bool hashed = false;
  std::vector<uint64_t> piece_hashes;
  uint64_t piece_sum = 0;
};

int bytes_per_pixel(pixel_format f);

// A display description that can be opened: a sane size and a known scale.
bool valid_size(int width, int height);
bool valid_scale(int scale_percent);

// Sets the frame's size and format; the pixels become black (index 0) and the
// palette, when new, a grey ramp.
void frame_init(frame& f, int width, int height, pixel_format format);

// Copies the whole frame, or only the listed rectangles clipped to it, from
// `pixels` rows `pitch` bytes apart. Bytes that already hold the new value
// are left alone; when `changed` is given it receives, for each rectangle
// that changed anything, the smallest rectangle around what it changed.
// Returns false (copying nothing) when the source cannot be a frame of this
// size.
bool frame_copy(frame& f, const void* pixels, int pitch, const rect* rects, int count,
                std::vector<rect>* changed = nullptr);

// The frame, or one rectangle of it (inside the frame), as 0x00RRGGBB words
// at the same place of `out`, whose rows are `out_pitch` words apart.
void frame_to_xrgb(const frame& f, uint32_t* out, int out_pitch);
void frame_area_to_xrgb(const frame& f, const rect& area, uint32_t* out, int out_pitch);

// Palette entries [first, first + count), the range clipped to 0..255.
void palette_set(frame& f, int first, int count, const rgb* entries);
void palette_get(const frame& f, int first, int count, rgb* entries);

// A hash of what a hashed frame shows: its size, its pixels (the colour
// bytes of 32-bit ones) and, when indexed, its palette. Equal frames hash
// alike however their presents built them.
uint64_t frame_hash(const frame& f);

}  // namespace host::detail
