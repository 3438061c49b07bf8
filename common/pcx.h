// PCX pictures: version 5, run-length coded, 8 bits per pixel per plane, with
// 1 plane (and a 768-byte palette at the end of the file) or 3 planes (red,
// green and blue). Pictures are outside input: the decoder checks the header,
// caps the size and never reads or writes outside its buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace common {

constexpr size_t pcx_header_size = 128;
constexpr size_t pcx_palette_size = 768;
// Largest width (bytes per line) and height accepted; far above any screen.
constexpr int pcx_max_side = 4096;

struct pcx_image {
  int width = 0;   // bytes per line of the file
  int height = 0;  // Ymax + 1
  int planes = 0;  // 1 or 3
  std::vector<uint8_t> pixels;   // planes x width x height, planes interleaved per pixel
  std::vector<uint8_t> palette;  // 768 bytes for 1-plane files, else empty
};

// The maker mark, version 5, run-length coding and 8 bits per pixel.
bool pcx_has_magic(const uint8_t* data, size_t size);

// Decodes a whole file. A run that passes the end of a line goes on at the
// start of the next line (next plane, or the next row's first plane). Data
// that ends early leaves the rest of the picture 0. Refused: a header shorter
// than 128 bytes, a plane count other than 1 or 3, a zero or too large size,
// a 1-plane file too short to hold its palette.
bool pcx_decode(const uint8_t* data, size_t size, pcx_image& out, const char** error = nullptr);

}  // namespace common
