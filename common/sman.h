// The "SMAN" sprite file: a 16-byte header, a size record and a data offset
// per sprite, the sprite data, then the trailer (an optional 768-byte palette
// and the group table). Sprite files are outside input, so the parser checks
// the whole file once; a set made from a parsed file needs no further checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace common {

constexpr size_t sman_header_size = 16;
constexpr size_t sman_palette_size = 768;
constexpr uint8_t sman_flag_rle = 2;

struct sman_sprite {
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t hot_x = 0;
  int16_t hot_y = 0;
  uint32_t offset = 0;  // file offset of its data
  uint32_t size = 0;    // bytes of data: width x height raw, or the rle_mask block
};

struct sman_file {
  bool rle = false;
  uint32_t trailer = 0;
  std::vector<sman_sprite> sprites;
  const uint8_t* palette = nullptr;  // 768 bytes inside the parsed buffer, or none
  std::vector<uint16_t> groups;      // group count + 1 entries
};

// Parses a whole file. On failure returns false with `error` naming what is
// wrong, and `out` is left empty. Checked: the header and both tables are
// complete; the data offsets rise and every sprite's data lies inside the file
// (for RLE sprites, up to the next offset or the trailer); each RLE block
// passes rle_validate; the palette and the group table are complete; group
// entries rise and none exceeds the sprite count.
bool sman_parse(const uint8_t* data, size_t size, sman_file& out, const char** error = nullptr);

// What the writer puts in a file: each sprite's size, hot spot and data (raw
// width x height bytes or an rle_mask block), an optional palette and the
// group table (group count + 1 entries).
struct sman_image {
  struct sprite {
    uint16_t width = 0, height = 0;
    int16_t hot_x = 0, hot_y = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
  };
  bool rle = false;
  std::vector<sprite> sprites;
  const uint8_t* palette = nullptr;   // 768 bytes, or none
  std::vector<uint16_t> groups;
};

// The file's bytes: the header with the trailer offset filled in last, the
// size records, the offsets table filled in after the data, the data in
// sprite order, then the trailer (palette and group table). Empty when the
// sprites or groups do not fit the file's 16-bit counts and 32-bit offsets.
std::vector<uint8_t> sman_serialize(const sman_image& image);

}  // namespace common
