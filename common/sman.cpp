#include "common/sman.h"

#include "common/rle.h"

#include <cstring>

namespace common {

namespace {

uint16_t get_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get_u32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool refuse(sman_file& out, const char** error, const char* why) {
  out = sman_file{};
  if (error) *error = why;
  return false;
}

}  // namespace

bool sman_parse(const uint8_t* data, size_t size, sman_file& out, const char** error) {
  out = sman_file{};
  if (size < sman_header_size) return refuse(out, error, "short header");
  if (std::memcmp(data, "SMAN", 4) != 0) return refuse(out, error, "not an SMAN file");
  const size_t count = get_u16(data + 4);
  const bool has_palette = data[6] != 0;
  out.rle = (data[7] & sman_flag_rle) != 0;
  out.trailer = get_u32(data + 8);
  const size_t group_count = get_u16(data + 12);
  const uint8_t* sizes = data + sman_header_size;
  const uint8_t* offsets = sizes + 8 * count;
  if (size - sman_header_size < 12 * count) return refuse(out, error, "short sprite tables");
  if (out.trailer > size) return refuse(out, error, "trailer outside the file");

  out.sprites.resize(count);
  for (size_t i = 0; i < count; ++i) {
    sman_sprite& s = out.sprites[i];
    s.width = get_u16(sizes + 8 * i);
    s.height = get_u16(sizes + 8 * i + 2);
    s.hot_x = static_cast<int16_t>(get_u16(sizes + 8 * i + 4));
    s.hot_y = static_cast<int16_t>(get_u16(sizes + 8 * i + 6));
    s.offset = get_u32(offsets + 4 * i);
  }
  // Offsets rise up to the trailer, so every one lies inside the file before
  // any data is looked at.
  for (size_t i = 0; i < count; ++i) {
    const uint32_t end = i + 1 < count ? out.sprites[i + 1].offset : out.trailer;
    if (out.sprites[i].offset > end) return refuse(out, error, "sprite offsets do not rise");
    out.sprites[i].size = end - out.sprites[i].offset;
  }
  for (sman_sprite& s : out.sprites) {
    if (out.rle) {
      if (!rle_validate(data + s.offset, s.size, s.width, s.height, 1))
        return refuse(out, error, "bad RLE block");
    } else {
      const uint64_t bytes = static_cast<uint64_t>(s.width) * s.height;
      if (bytes > size - s.offset) return refuse(out, error, "sprite data outside the file");
      s.size = static_cast<uint32_t>(bytes);
    }
  }

  size_t at = out.trailer;
  if (has_palette) {
    if (size - at < sman_palette_size) return refuse(out, error, "short palette");
    out.palette = data + at;
    at += sman_palette_size;
  }
  if ((size - at) / 2 < group_count + 1) return refuse(out, error, "short group table");
  out.groups.resize(group_count + 1);
  for (size_t g = 0; g <= group_count; ++g) {
    const uint16_t e = get_u16(data + at + 2 * g);
    if (e > count || (g > 0 && e < out.groups[g - 1]))
      return refuse(out, error, "bad group table");
    out.groups[g] = e;
  }
  return true;
}

}  // namespace common
