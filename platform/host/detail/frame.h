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
};

int bytes_per_pixel(pixel_format f);

// A display description that can be opened: a sane size and a known scale.
bool valid_size(int width, int height);
bool valid_scale(int scale_percent);

// Sets the frame's size and format; the pixels become black (index 0) and the
// palette, when new, a grey ramp.
void frame_init(frame& f, int width, int height, pixel_format format);

// Copies the whole frame, or only the listed rectangles clipped to it, from
// `pixels` rows `pitch` bytes apart. Returns false (copying nothing) when the
// source cannot be a frame of this size.
bool frame_copy(frame& f, const void* pixels, int pitch, const rect* rects, int count);

// The frame as 0x00RRGGBB words, row after row, `out_pitch` words apart.
void frame_to_xrgb(const frame& f, uint32_t* out, int out_pitch);

// Palette entries [first, first + count), the range clipped to 0..255.
void palette_set(frame& f, int first, int count, const rgb* entries);
void palette_get(const frame& f, int first, int count, rgb* entries);

uint64_t hash_words(const uint32_t* words, size_t n);

}  // namespace host::detail
