/*
 * Reads and writes sprite files in memory. The parser works front to back: the fixed header, then
 * the size and offset tables, then each sprite's data, then the trailer, and a later step relies
 * on the bounds proved by an earlier one. The result holds offsets and a palette pointer into the
 * caller's buffer, so that buffer must outlive it. The writer emits the same layout in one pass
 * and goes back to fill in positions it could not know earlier.
 */
#include "common/sman.h"

#include "common/rle.h"

#include <cstring>

namespace common {

namespace {

uint16_t get_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get_u32(const uint8_t* p) {
  // The top byte is widened before the shift, because a value of 0x80 or more moved up 24 bits
  // does not fit a signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Wipes what has been filled in so far, so a failure at a late step never leaves half a file in
// `out`.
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
  // Each sprite takes 12 bytes here, 8 for its size record and 4 for its offset. The subtraction
  // cannot wrap, since the header check came first.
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
    // A sprite ends where the next begins, and the last one ends at the trailer. Offsets 100 and
    // 140 with a trailer at 200 give sizes 40 and 60.
    const uint32_t end = i + 1 < count ? out.sprites[i + 1].offset : out.trailer;
    if (out.sprites[i].offset > end) return refuse(out, error, "sprite offsets do not rise");
    out.sprites[i].size = end - out.sprites[i].offset;
  }
  for (sman_sprite& s : out.sprites) {
    if (out.rle) {
      if (!rle_validate(data + s.offset, s.size, s.width, s.height, 1))
        return refuse(out, error, "bad RLE block");
    } else {
      // Raw sprites take their size from their dimensions, replacing the gap between offsets. The
      // product is formed in 64 bits because 65535 x 65535 overflows an int.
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
    // Equal neighbours pass and an entry may equal the sprite count: with 5 sprites, 0 2 2 5 is
    // accepted and 0 3 2 is refused.
    if (e > count || (g > 0 && e < out.groups[g - 1]))
      return refuse(out, error, "bad group table");
    out.groups[g] = e;
  }
  return true;
}

namespace {

void put_u16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32_at(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> sman_serialize(const sman_image& image) {
  const size_t count = image.sprites.size();
  // The empty test must precede the subtraction, which would wrap for an empty group table.
  if (count > UINT16_MAX || image.groups.empty() || image.groups.size() - 1 > UINT16_MAX) return {};
  std::vector<uint8_t> out{'S', 'M', 'A', 'N'};
  put_u16(out, static_cast<uint16_t>(count));
  out.push_back(image.palette ? 1 : 0);
  out.push_back(image.rle ? sman_flag_rle : 0);
  out.insert(out.end(), 4, 0);   // the trailer offset, known at the end
  put_u16(out, static_cast<uint16_t>(image.groups.size() - 1));
  put_u16(out, 0);
  for (const sman_image::sprite& s : image.sprites) {
    put_u16(out, s.width);
    put_u16(out, s.height);
    put_u16(out, static_cast<uint16_t>(s.hot_x));
    put_u16(out, static_cast<uint16_t>(s.hot_y));
  }
  // Remembers where the offsets table starts, 16 + 8 x count. For two sprites that is 32, and the
  // first data lands at 40.
  const size_t offsets = out.size();
  out.insert(out.end(), 4 * count, 0);
  for (size_t i = 0; i < count; ++i) {
    if (out.size() > UINT32_MAX) return {};
    put_u32_at(out, offsets + 4 * i, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), image.sprites[i].data, image.sprites[i].data + image.sprites[i].size);
  }
  if (out.size() > UINT32_MAX) return {};
  put_u32_at(out, 8, static_cast<uint32_t>(out.size()));
  if (image.palette) out.insert(out.end(), image.palette, image.palette + sman_palette_size);
  for (uint16_t g : image.groups) put_u16(out, g);
  return out;
}

}  // namespace common
