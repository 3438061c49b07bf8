/*
 * Converts colours and pixel buffers to the screen's format. init() derives 16-bit channel tables
 * from screen_format, and conversion_target joins them with the current masks into the description
 * that the other functions hand to the common conversion code. init() therefore has to run again
 * whenever screen_format changes, or tables and masks disagree.
 */
#include "winlib/rgb_conversion.h"

#include <cstdlib>
#include <cstring>

#include "common/color_match.h"
#include "common/rle.h"
#include "winlib/app_frame.h"
#include "winlib/graph_state.h"

C_rgb_conversion rgb_conversion;

namespace {

// Replaces the caller's buffer by the converted one.
uint32_t replace(uint8_t** pixels, uint8_t* out, size_t size) {
  // Called only once the conversion has succeeded, because the conversion reads from the old
  // buffer.
  std::free(*pixels);
  *pixels = out;
  return static_cast<uint32_t>(size);
}

// A failed allocation loses the old buffer too, as the callers expect.
uint8_t* allocate(uint8_t** pixels, size_t size) {
  // malloc may answer null for 0 bytes, which would look like a failure; hence at least 1.
  auto* out = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (!out) {
    std::free(*pixels);
    *pixels = nullptr;
  }
  return out;
}

// What the conversion answers for a conversion the library does not offer.
bool converted(common::convert_result r) {
  // Results without a text just come back as false, leaving the caller to free its output and
  // answer 0.
  if (const char* text = common::convert_result_text(r)) winlib::fatal_error(text);
  return r == common::convert_result::done;
}

}  // namespace

void C_rgb_conversion::init() {
  // Clears has_tables first, so that tables from an earlier 16-bit screen are not used at another
  // depth.
  free();
  bpp = uint8_t(screen_format.bpp);
  // For a 5-6-5 screen, mask 0xF800 has its top bit at 15 and gives 8, 0x07E0 gives 3, and 0x001F
  // gives 4 - 7 = -3, that is 29.
  shift_r = mask_shift(screen_format.red_mask);
  shift_g = mask_shift(screen_format.green_mask);
  shift_b = mask_shift(screen_format.blue_mask);
  if (bpp == 2) {
    has_tables = 1;
    common::fill_channel_table(table_r, screen_format.red_mask, shift_r);
    common::fill_channel_table(table_g, screen_format.green_mask, shift_g);
    common::fill_channel_table(table_b, screen_format.blue_mask, shift_b);
  }
  valid = 1;
}

// The tables lie inside the object, so only the flags are cleared and repeated calls do no harm.
void C_rgb_conversion::free() {
  has_tables = 0;
  valid = 0;
}

common::pixel_target conversion_target(const C_rgb_conversion* c, int bpp) {
  if (bpp == 0) bpp = int(screen_format.bpp);
  common::pixel_target t;
  t.layout = common::layout_of(bpp, screen_format.red_mask, screen_format.green_mask, screen_format.blue_mask, 0,
                               bpp == 1);
  // The target keeps pointers into `c`, so it must not outlive it; no_fourth is static for the
  // same reason. Its zeros let a fourth source byte add nothing to the pixel. `c` is read only at
  // 2 bytes per pixel.
  if (bpp == 2 && c->has_tables) {
    static const uint16_t no_fourth[256] = {};
    t.tables16[0] = c->table_r;
    t.tables16[1] = c->table_g;
    t.tables16[2] = c->table_b;
    t.tables16[3] = no_fourth;
  }
  return t;
}

uint32_t rgb_to_pixel(const C_rgb_conversion* c, int r, int g, int b, int bpp, const uint8_t* palette) {
  if (bpp == 0) bpp = int(screen_format.bpp);
  // Searches the full 256 entries, not just palette_range as winlib::nearest_color does.
  if (bpp == 1) return palette ? uint32_t(common::nearest_color(palette, 0, 256, r, g, b)) : 0;
  return common::pack_rgb(conversion_target(c, bpp).layout, r, g, b);
}

void pixel_to_rgb(const C_rgb_conversion* c, uint32_t pixel, int* r, int* g, int* b, int bpp,
                  const uint8_t* palette) {
  if (bpp == 0) bpp = int(screen_format.bpp);
  *r = *g = *b = 0;
  if (bpp != 1) {
    common::unpack_rgb(conversion_target(c, bpp).layout, pixel, r, g, b);
  } else if (palette && pixel < 256) {
    *r = palette[3 * pixel];
    *g = palette[3 * pixel + 1];
    *b = palette[3 * pixel + 2];
  }
}

void dither16(const C_rgb_conversion* c, const uint8_t* src, uint16_t* dst, int src_pitch, int dst_pitch,
              int width, int rows, int step, const uint8_t* palette) {
  // Both pitches count bytes, although dst points to 16-bit pixels: a packed row of 640 has a
  // dst_pitch of 1280.
  common::convert_raw(conversion_target(c, 2), src, size_t(src_pitch), reinterpret_cast<uint8_t*>(dst),
                      size_t(dst_pitch), width, rows, step, const_cast<uint8_t*>(palette), true);
}

uint32_t convert_pixels(C_rgb_conversion* c, uint8_t** pixels, uint8_t* palette, uint32_t count, int* bpp,
                        int target_bpp, int flags, int row_length) {
  const int from = *bpp;
  if (!pixels || !*pixels || from < 1 || from > 4 || target_bpp < 1 || target_bpp > 4) return 0;
  // Palette indices onto 8 bits and 16-bit screen pixels are already in a
  // screen's form; 24- and 32-bit sources are repacked even for a target of
  // their own size, since the screen keeps red and blue where its masks say.
  if ((from == 1 && target_bpp == 1) || from == 2) return count * uint32_t(from);
  const common::pixel_target target = conversion_target(c, target_bpp);
  if (flags & convert_rle) {
    size_t size = 0;
    // Four bytes are needed to read the first row offset.
    if (from != 1 || !palette || count < 4) return 0;
    const uint32_t rows = common::rle_row_offset(*pixels, 0) / 4;
    // The block is checked against count here, before anything is allocated, because convert_rle
    // is given no source size.
    if (!common::rle_converted_size(*pixels, count, rows, target_bpp, &size) || size > UINT32_MAX) return 0;
    uint8_t* out = allocate(pixels, size);
    if (!out) return 0;
    if (!converted(common::convert_rle(target, *pixels, rows, out, from, palette))) {
      std::free(out);
      return 0;
    }
    *bpp = target_bpp;
    return replace(pixels, out, size);
  }
  // Computed in 64 bits: 1,200,000,000 pixels at 4 bytes would wrap in 32 bits and yield too small
  // a buffer. The pixel count must also fit the int used as width.
  const uint64_t out_size = uint64_t{count} * uint32_t(target_bpp);
  if (out_size > UINT32_MAX || count > INT32_MAX) return 0;
  // Rows matter only to dithering; a count they do not divide is one row.
  const bool rows_known = row_length > 0 && count % uint32_t(row_length) == 0;
  // 307200 pixels with a row_length of 640 become 480 rows; 1000 pixels become one row 1000 wide,
  // and a request to dither is then ignored.
  const int width = rows_known ? row_length : int(count);
  const int rows = rows_known ? int(count / uint32_t(row_length)) : (count ? 1 : 0);
  const bool dither = (flags & convert_dither) && rows_known && target_bpp == 2;
  uint8_t* out = allocate(pixels, size_t(out_size));
  if (!out) return 0;
  if (!converted(common::convert_raw(target, *pixels, size_t(width) * from, out, size_t(width) * target_bpp, width,
                                     rows, from, palette, dither))) {
    // The source and *bpp are still untouched at this point, so the caller keeps a valid buffer.
    std::free(out);
    return 0;
  }
  *bpp = target_bpp;
  return replace(pixels, out, size_t(out_size));
}
