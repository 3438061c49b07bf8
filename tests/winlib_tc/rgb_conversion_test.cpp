/*
 * Checks the conversion of colours and whole images into the pixel layout of a screen. Each test
 * describes a layout by its channel masks, builds a converter from it with make, converts a tiny
 * image and compares the resulting bytes with single pixels from rgb_to_pixel or with values
 * worked out by hand. The converter allocates the output image and the caller releases it with
 * std::free.
 */
#include "winlib_tc/rgb_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace winlib_tc;

namespace {

using bytes = std::vector<uint8_t>;

// A screen layout as init takes it: bpp counts bytes per pixel, not bits, and an alpha mask of 0
// means there is no fourth channel.
struct screen_kind {
  const char* name;
  int bpp;
  uint32_t r, g, b, a;
  int palettized;
};

const screen_kind k332{"rgb332", 1, 0xE0, 0x1C, 0x03, 0, 0};
const screen_kind k565{"rgb565", 2, 0xF800, 0x07E0, 0x001F, 0, 0};
const screen_kind k555{"rgb555", 2, 0x7C00, 0x03E0, 0x001F, 0x8000, 0};
const screen_kind k24{"rgb24", 3, 0xFF0000, 0x00FF00, 0x0000FF, 0, 0};
const screen_kind k32{"argb32", 4, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000, 0};
const screen_kind kbgr{"bgr32", 4, 0x0000FF, 0x00FF00, 0xFF0000, 0, 0};

C_rgb_conversion make(const screen_kind& k, const uint8_t* palette = nullptr) {
  C_rgb_conversion c;
  c.init(k.bpp, k.r, k.g, k.b, k.a, k.palettized, palette);
  return c;
}

// Reads pixel i of a tightly packed image, low byte first: the bytes 0x21 0x08 give 0x0821.
uint32_t pixel(const bytes& b, int i, int bpp) {
  uint32_t v = 0;
  for (int k = 0; k < bpp; ++k) v |= uint32_t(b[size_t(i) * bpp + k]) << (8 * k);
  return v;
}

TEST(TcRgbConversion, ColoursRoundTripThroughEveryLayout) {
  // (A 1-byte pixel reads back as its palette entry, so 3-3-2 has no round trip.)
  for (const screen_kind& k : {k565, k555, k24, k32, kbgr}) {
    SCOPED_TRACE(k.name);
    const C_rgb_conversion c = make(k);
    for (int v : {0, 0x20, 0x84, 0xE0, 0xFF}) {
      // The three channels get different values, 132, 123 and 66 for 0x84, so that swapped
      // channels would show.
      int r = 0, g = 0, b = 0;
      pixel_to_rgb(&c, rgb_to_pixel(&c, v, 255 - v, v / 2), &r, &g, &b, 0, nullptr);
      // What survives is each channel's top bits.
      auto top = [](int value, uint32_t mask) {
        // Counts the mask's bits by clearing the lowest set one each round, then keeps that many
        // top bits. Five bits give 0xF8, so 0x84 becomes 0x80; six bits give 0xFC and leave 0x84
        // as it is.
        int bits = 0;
        for (uint32_t m = mask; m; m &= m - 1) ++bits;
        bits = std::min(bits, 8);
        return value & (0xFF << (8 - bits)) & 0xFF;
      };
      // Masking the result with top(255, mask) ignores the low bits, which the layout cannot
      // store.
      EXPECT_EQ(r & top(255, k.r), top(v, k.r));
      EXPECT_EQ(g & top(255, k.g), top(255 - v, k.g));
      EXPECT_EQ(b & top(255, k.b), top(v / 2, k.b));
    }
  }
  const C_rgb_conversion c = make(k565);
  EXPECT_EQ(c.shifts[0], 8);
  EXPECT_EQ(c.shifts[1], 3);
  // Blue has to move three bits right, which is a left rotation by 32 - 3 = 29.
  EXPECT_EQ(c.shifts[2], 29);
  EXPECT_EQ(rgb_to_pixel(&c, 255, 255, 255), 0xFFFFu);
  // Red 8 << 8 is 0x0800, green 4 << 3 is 0x0020 and blue 8 >> 3 is 1, together 0x0821.
  EXPECT_EQ(rgb_to_pixel(&c, 8, 4, 8), 0x0821u);
  const C_rgb_conversion palettized = make({"pal8", 1, 0, 0, 0, 0, 1});
  // Without a palette to search, a palettized layout has no pixel for a colour and gives 0.
  EXPECT_EQ(rgb_to_pixel(&palettized, 200, 100, 50), 0u);
  bytes pal(768);
  pal[3 * 7] = 1, pal[3 * 7 + 1] = 2, pal[3 * 7 + 2] = 3;
  int r = -1, g = -1, b = -1;
  pixel_to_rgb(&palettized, 7, &r, &g, &b, 1, pal.data());
  EXPECT_EQ(r * 10000 + g * 100 + b, 10203);
  // An index past the last entry reads as black instead of reading beyond the palette.
  pixel_to_rgb(&palettized, 256, &r, &g, &b, 1, pal.data());
  EXPECT_EQ(r + g + b, 0);
}

// Two by two images of each source format, the same four colours.
const uint8_t colours[4][4] = {{0, 0, 0, 0x11}, {255, 255, 255, 0x22}, {255, 0, 0, 0x33}, {8, 4, 8, 0x44}};

// The format number is the bytes per pixel. Format 1 stores the indices 0 to 3 and puts the
// colours into the palette; 3 and 4 store the channels themselves.
bytes source_of(int format, bytes& palette) {
  palette.assign(768, 0);
  bytes s;
  for (int i = 0; i < 4; ++i) {
    if (format == 1) {
      s.push_back(uint8_t(i));
      for (int k = 0; k < 3; ++k) palette[3 * i + k] = colours[i][k];
    } else {
      for (int k = 0; k < format; ++k) s.push_back(colours[i][k]);
    }
  }
  return s;
}

// On the 3-3-2 screen the last colour, 8, 4, 8, loses all its bits and would be pixel 0. From a
// palette source it must come out as 1 instead, while entry 0 stays 0.
TEST(TcRgbConversion, EverySourceOntoEveryScreen) {
  for (const screen_kind& k : {k332, k565, k24, k32}) {
    const C_rgb_conversion c = make(k);
    for (int format : {1, 3, 4}) {
      SCOPED_TRACE(std::string(k.name) + " from " + std::to_string(format));
      bytes palette;
      const bytes src = source_of(format, palette);
      uint8_t* out = nullptr;
      ASSERT_EQ(c.convert(src.data(), &out, 2, 2, 2 * format, 0, format, palette.data(), 0), 1);
      const bytes got(out, out + 4 * k.bpp);
      std::free(out);
      for (int i = 0; i < 4; ++i) {
        uint32_t want = rgb_to_pixel(&c, colours[i][0], colours[i][1], colours[i][2]);
        if (k.bpp == 1 && format != 1) {
          // True colour onto 8 bits without a palette: the fixed 3-3-2 one.
          want = common::fixed_index(colours[i][0], colours[i][1], colours[i][2]);
        }
        // A palette pixel other than entry 0 never becomes transparent.
        if (format == 1 && i != 0 && want == 0) want = 1;
        if (k.bpp == 4 && format == 4) want |= uint32_t(colours[i][3]) << 24;   // rows copied
        EXPECT_EQ(pixel(got, i, k.bpp), want) << i;
      }
    }
  }
}

TEST(TcRgbConversion, SixteenBitScreenPixelsAreCopiedAndOtherwiseFatal) {
  const C_rgb_conversion c = make(k565);
  const bytes src{1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t* out = nullptr;
  ASSERT_EQ(c.convert(src.data(), &out, 2, 2, 4, 0, 2, nullptr, 0), 1);
  EXPECT_EQ(bytes(out, out + 8), src);
  std::free(out);
  // Two-byte pixels are accepted only as a plain copy onto a two-byte screen; for a 32-bit one the
  // process ends, so this part runs in a child.
  const C_rgb_conversion c32 = make(k32);
  EXPECT_EXIT(
      {
        uint8_t* o = nullptr;
        c32.convert(src.data(), &o, 2, 2, 4, 0, 2, nullptr, 0);
      },
      testing::ExitedWithCode(255), "");
}

TEST(TcRgbConversion, PaletteRleOntoSixteenBitsKeepsSkipsAndZeroPixelsVisible) {
  // The block opens with the offset of its row, 4, low byte first. Then 129 is the skip, 2 the
  // pixel count, 0 and 1 the palette indices, and the last 0 ends the row.
  const C_rgb_conversion c = make(k565);
  // One row: skip 2, two pixels (entry 0 black, entry 1 white), end.
  const bytes block{4, 0, 0, 0, 129, 2, 0, 1, 0};
  bytes palette(768);
  palette[3] = palette[4] = palette[5] = 255;
  uint8_t* out = nullptr;
  ASSERT_EQ(c.convert(block.data(), &out, 1, 1, int(block.size()), 0, 1, palette.data(), convert_rle), 1);
  const bytes got(out, out + 4 + 2 + 4 + 1);
  std::free(out);
  // Offset, skip and count stay as they were while each index grows to two bytes. Transparency
  // lies in the skips, so even entry 0 must stay visible: its black becomes 1, not 0.
  EXPECT_EQ(got, (bytes{4, 0, 0, 0, 129, 2, 1, 0, 0xFF, 0xFF, 0}));
  // RLE is a palette source's only.
  out = nullptr;
  EXPECT_EQ(c.convert(block.data(), &out, 1, 1, int(block.size()), 0, 3, palette.data(), convert_rle), 0);
  EXPECT_EQ(out, nullptr);
  // A block whose row runs past its end is refused.
  const bytes bad{4, 0, 0, 0, 5, 1};
  EXPECT_EQ(c.convert(bad.data(), &out, 1, 1, int(bad.size()), 0, 1, palette.data(), convert_rle), 0);
}

TEST(TcRgbConversion, TrueColourOntoAPalettizedScreenFindsTheNearestEntry) {
  bytes palette(768);
  for (int i = 0; i < 256; ++i) palette[3 * i] = uint8_t(i), palette[3 * i + 1] = uint8_t(255 - i);
  // The palette to search is given to init, since convert gets null for its own palette argument.
  const C_rgb_conversion c = make({"pal8", 1, 0, 0, 0, 0, 1}, palette.data());
  const bytes src{10, 245, 0, 200, 57, 9};
  uint8_t* out = nullptr;
  // Distance is the sum of the channel differences. For 200, 57, 9 entry 198 is off by 2 + 0 + 9
  // and entry 200 by 0 + 2 + 9.
  ASSERT_EQ(c.convert(src.data(), &out, 2, 1, 6, 0, 3, nullptr, 0), 1);
  EXPECT_EQ(out[0], 10);
  // Entries 198 to 200 are all 11 away; the search starts at the first entry
  // of green 57 (entry 198) and keeps it against equals.
  EXPECT_EQ(out[1], 198);
  std::free(out);
}

TEST(TcRgbConversion, DitheringAnExactColourMakesNoPattern) {
  const C_rgb_conversion c = make(k565);
  bytes src;
  // 8, 12 and 16 are multiples of the 5, 6 and 5 bit steps of 8, 4 and 8, so rounding leaves no
  // error to spread and all 16 pixels must be equal.
  for (int i = 0; i < 16; ++i) src.insert(src.end(), {0x08, 0x0C, 0x10});
  uint8_t* out = nullptr;
  ASSERT_EQ(c.convert(src.data(), &out, 4, 4, 12, 0, 3, nullptr, convert_dither), 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pixel(bytes(out, out + 32), i, 2), rgb_to_pixel(&c, 8, 12, 16)) << i;
  std::free(out);
}

TEST(TcRgbConversion, TheFourthChannelFromGreyOrFromAKeyColour) {
  const C_rgb_conversion c = make(k32);
  bytes px(8, 0);
  const bytes grey_src{255, 255, 255, 0, 0, 0};
  // White gives a fourth byte of 255 and black 0; alpha_invert swaps the two.
  grey_to_alpha(&c, px.data(), grey_src.data(), nullptr, 2, 1, 6, 8, 3, 0);
  EXPECT_EQ(px[3], 255);
  EXPECT_EQ(px[7], 0);
  grey_to_alpha(&c, px.data(), grey_src.data(), nullptr, 2, 1, 6, 8, 3, alpha_invert);
  EXPECT_EQ(px[3], 0);
  EXPECT_EQ(px[7], 255);
  bytes keyed{0x10, 0x20, 0x30, 0x00, 0x11, 0x22, 0x33, 0x77};
  // The key holds red in its low byte, so 0x302010 matches the bytes 0x10 0x20 0x30. A match gets
  // alpha 0 and any other pixel 0xFF, replacing the 0x77 it had.
  EXPECT_EQ(key_to_alpha(&c, keyed.data(), 2, 1, 8, 0x302010), 1);
  EXPECT_EQ(keyed, (bytes{0x10, 0x20, 0x30, 0x00, 0x11, 0x22, 0x33, 0xFF}));
  const C_rgb_conversion no_alpha = make(k565);
  // A layout without an alpha mask has nowhere to store the result, so the call reports 0.
  EXPECT_EQ(key_to_alpha(&no_alpha, keyed.data(), 2, 1, 8, 0), 0);
}

}  // namespace
