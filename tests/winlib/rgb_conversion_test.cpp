/*
 * Tests how pixels are converted between palette indices, 24 and 32-bit colour and the screen's
 * own format. The global screen_format holds the bytes per pixel and the colour masks;
 * rgb_conversion.init() derives its shifts from them, so it has to run again after each change of
 * format. convert_pixels then works on a caller's buffer through a pointer it may replace, updates
 * the depth and returns the size in bytes, or 0 when it refuses. The tests therefore reread both
 * pointer and depth after a call.
 */
#include "winlib/rgb_conversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host/headless.h"
#include "winlib/graph_state.h"

namespace {

struct screen_case {
  const char* name;
  screen_format_t format;
};

class RgbConversion : public ::testing::Test {
 protected:
  // The format must be in place before init(), which reads its masks.
  void use(const screen_format_t& f) {
    screen_format = f;
    rgb_conversion.init();
  }
  void TearDown() override {
    rgb_conversion.free();
    screen_format = {};
  }
  // The buffer comes from malloc because the conversion may exchange it for another, and the tests
  // release whichever one they end up with through std::free.
  static uint8_t* copy(const std::vector<uint8_t>& v) {
    auto* p = static_cast<uint8_t*>(std::malloc(v.size()));
    std::memcpy(p, v.data(), v.size());
    return p;
  }
};

// Bytes per pixel, then the red, green and blue masks.
const screen_format_t rgb565{2, 0xF800, 0x07E0, 0x001F};
const screen_format_t rgb24{3, 0xFF0000, 0x00FF00, 0x0000FF};
const screen_format_t xrgb32{4, 0xFF0000, 0x00FF00, 0x0000FF};
const screen_format_t xbgr32{4, 0x0000FF, 0x00FF00, 0xFF0000};

TEST_F(RgbConversion, ShiftsAndPixelsOfA565Screen) {
  use(rgb565);
  // A shift is the mask's top bit minus 7, kept modulo 32. Red's top bit 15 gives 8, green's 10
  // gives 3, and blue's 4 gives -3, which is 29. An empty mask counts as top bit -1, so -8 becomes
  // 24.
  EXPECT_EQ(rgb_conversion.shift_r, 8);
  EXPECT_EQ(rgb_conversion.shift_g, 3);
  EXPECT_EQ(rgb_conversion.shift_b, 29);
  EXPECT_EQ(mask_shift(0), 24);
  EXPECT_EQ(rgb_to_pixel(&rgb_conversion, 255, 255, 255, 0, nullptr), 0xFFFFu);
  // The smallest values that survive: 8 << 8 is 0x0800, 4 << 3 is 0x0020 and 8 >> 3 is 0x0001.
  EXPECT_EQ(rgb_to_pixel(&rgb_conversion, 8, 4, 8, 0, nullptr), 0x0821u);
  int r, g, b;
  pixel_to_rgb(&rgb_conversion, 0xF800, &r, &g, &b, 0, nullptr);
  // Five bits of red come back as the top bits of the byte, with the low three left 0: 248, not
  // 255.
  EXPECT_EQ(r, 248);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
}

// Red stays red whichever byte the screen keeps it in.
TEST_F(RgbConversion, PixelToRgbFollowsTheMasks) {
  const screen_case cases[] = {{"24-bit", rgb24}, {"32-bit", xrgb32}, {"32-bit BGR", xbgr32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    use(c.format);
    const uint32_t p = rgb_to_pixel(&rgb_conversion, 200, 100, 50, 0, nullptr);
    int r, g, b;
    pixel_to_rgb(&rgb_conversion, p, &r, &g, &b, 0, nullptr);
    EXPECT_EQ(r, 200);
    EXPECT_EQ(g, 100);
    EXPECT_EQ(b, 50);
  }
  use(xrgb32);
  // 200, 100 and 50 are 0xC8, 0x64 and 0x32, with red in the highest of the three bytes.
  EXPECT_EQ(rgb_to_pixel(&rgb_conversion, 200, 100, 50, 0, nullptr), 0xC86432u);
  const uint8_t palette[6] = {0, 0, 0, 1, 2, 3};
  int r, g, b;
  // At one byte per pixel the value is an index, so the colour comes from the palette and the
  // masks play no part.
  pixel_to_rgb(&rgb_conversion, 1, &r, &g, &b, 1, palette);
  EXPECT_EQ(b, 3);
  // An index above 255 gives black instead of reading past the palette.
  pixel_to_rgb(&rgb_conversion, 300, &r, &g, &b, 1, palette);
  EXPECT_EQ(r + g + b, 0);
}

// Palette pixels onto each true-colour screen, against pixels worked out by
// hand; entry 0 stays transparent and an entry that comes out as 0 is 1.
TEST_F(RgbConversion, PalettePixelsOntoTrueColour) {
  uint8_t palette[768] = {};
  palette[3] = 255;                       // entry 1 red
  palette[6] = 0, palette[7] = 255;       // entry 2 green
  palette[11] = 255;                      // entry 3 blue
  palette[0] = 9;                         // entry 0 not black, still transparent
  // entry 4 black
  struct target_case {
    screen_format_t format;
    std::vector<uint8_t> expected;   // pixels 0..4 in the target's bytes
  } cases[] = {
      {rgb565, {0, 0, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 1, 0}},
      {rgb24, {0, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 1, 0, 0}},
      {xrgb32, {0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format.bpp);
    use(c.format);
    uint8_t* pixels = copy({0, 1, 2, 3, 4});
    int bpp = 1;
    // Size and row width are both 5 pixels here. On the 565 screen entry 1 becomes 0xF800, stored
    // as 00 F8, and black entry 4 becomes 1, because a pixel of 0 would be taken as transparent.
    const uint32_t size =
        convert_pixels(&rgb_conversion, &pixels, palette, 5, &bpp, int(c.format.bpp), 0, 5);
    ASSERT_EQ(size, 5 * c.format.bpp);
    EXPECT_EQ(bpp, int(c.format.bpp));
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + size), c.expected);
    std::free(pixels);
  }
}

TEST_F(RgbConversion, TrueColourSourcesKeepRedAndBlue) {
  // Sources hold red first. A screen with red in mask 0xFF0000 stores blue first in memory, so 10,
  // 20, 30 turns into 30, 20, 10; with the masks the other way round the order stays. The fourth
  // source byte, 99, is dropped and a 32-bit target gets 0 there.
  const std::vector<uint8_t> rgb = {10, 20, 30, 40, 50, 60};           // two 24-bit pixels
  const std::vector<uint8_t> rgbx = {10, 20, 30, 99, 40, 50, 60, 99};  // two 32-bit pixels
  struct case_t {
    int from;
    screen_format_t to;
    std::vector<uint8_t> expected;
  } cases[] = {
      {3, rgb24, {30, 20, 10, 60, 50, 40}},
      {3, xrgb32, {30, 20, 10, 0, 60, 50, 40, 0}},
      {4, rgb24, {30, 20, 10, 60, 50, 40}},
      {4, xrgb32, {30, 20, 10, 0, 60, 50, 40, 0}},
      {3, xbgr32, {10, 20, 30, 0, 40, 50, 60, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to.bpp);
    use(c.to);
    uint8_t* pixels = copy(c.from == 3 ? rgb : rgbx);
    int bpp = c.from;
    const uint32_t size = convert_pixels(&rgb_conversion, &pixels, nullptr, 2, &bpp, int(c.to.bpp), 0, 2);
    ASSERT_EQ(size, c.expected.size());
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + size), c.expected);
    std::free(pixels);
  }
}

TEST_F(RgbConversion, TrueColourOntoEightBitsUsesTheFixedPalette) {
  use({1, 0, 0, 0});
  // Left unset on purpose of the call: for an 8-bit target the conversion fills the palette in.
  uint8_t palette[768];
  uint8_t* pixels = copy({255, 255, 255, 0, 0, 0, 255, 0, 0});
  int bpp = 3;
  ASSERT_EQ(convert_pixels(&rgb_conversion, &pixels, palette, 3, &bpp, 1, 0, 3), 3u);
  EXPECT_EQ(pixels[0], 0xFF);
  EXPECT_EQ(pixels[1], 0);
  // Red takes the top three bits of the index, so full red alone is 0xE0.
  EXPECT_EQ(pixels[2], 0xE0);
  EXPECT_EQ(palette[3 * 0xE0], 0xF0);
  EXPECT_EQ(palette[0], 0);
  std::free(pixels);
}

TEST_F(RgbConversion, RleBlocksConvertTheirLiteralsOnly) {
  use(rgb565);
  uint8_t palette[768] = {};
  palette[3 * 5] = 255;   // entry 5 red; entry 6 black
  palette[2] = 255;       // entry 0 blue: a literal of it is drawn like any other
  // One row: skip 2 (code 129), three literals 5, 6 and 0, end.
  std::vector<uint8_t> block = {4, 0, 0, 0, 129, 3, 5, 6, 0, 0};
  // Only the literals widen: three of them gain a byte each, so 10 bytes become 13, while the
  // offset table, the skip, the count and the row end are copied. Black entry 6 becomes 1.
  // Transparency is carried by skips here, so literal 0 takes entry 0's blue, 0x001F.
  uint8_t* pixels = copy(block);
  int bpp = 1;
  const uint32_t size =
      convert_pixels(&rgb_conversion, &pixels, palette, uint32_t(block.size()), &bpp, 2, convert_rle, 0);
  const std::vector<uint8_t> expected = {4, 0, 0, 0, 129, 3, 0x00, 0xF8, 1, 0, 0x1F, 0x00, 0};
  ASSERT_EQ(size, expected.size());
  EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + size), expected);
  std::free(pixels);

  // A run that leaves the block is refused and the block kept.
  std::vector<uint8_t> bad = {4, 0, 0, 0, 5, 1};
  // The count promises five literals but one byte follows. The result is 0, the depth stays 1 and
  // the buffer still belongs to the caller.
  pixels = copy(bad);
  bpp = 1;
  EXPECT_EQ(convert_pixels(&rgb_conversion, &pixels, palette, uint32_t(bad.size()), &bpp, 2, convert_rle, 0), 0u);
  EXPECT_EQ(bpp, 1);
  ASSERT_NE(pixels, nullptr);
  std::free(pixels);
}

TEST_F(RgbConversion, ConversionsThatDoNotExistAreErrors) {
  use(xrgb32);
  uint8_t* pixels = copy({1, 2, 3, 4});
  int bpp = 2;   // 16-bit pixels are a screen's own: left as they are
  // Two pixels of two bytes: the result is the unchanged size, 4, which tells this case from a
  // refusal.
  EXPECT_EQ(convert_pixels(&rgb_conversion, &pixels, nullptr, 2, &bpp, 4, 0, 2), 4u);
  EXPECT_EQ(bpp, 2);
  EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  bpp = 5;
  EXPECT_EQ(convert_pixels(&rgb_conversion, &pixels, nullptr, 2, &bpp, 4, 0, 2), 0u);
  bpp = 3;   // RLE comes from palette images only
  EXPECT_EQ(convert_pixels(&rgb_conversion, &pixels, nullptr, 4, &bpp, 4, convert_rle, 0), 0u);
  bpp = 1;   // to the screen's own depth: unchanged
  EXPECT_EQ(convert_pixels(&rgb_conversion, &pixels, nullptr, 4, &bpp, 1, 0, 4), 4u);
  std::free(pixels);
}

using RgbConversionDeathTest = RgbConversion;

// The alias gives the suite a name ending in DeathTest, which GoogleTest runs ahead of the other
// suites.
TEST_F(RgbConversionDeathTest, PaletteIndicesWithoutTheirPaletteOntoThirtyTwoBitsAreFatal) {
  use(xrgb32);
  uint8_t* pixels = copy({1, 2});
  int bpp = 1;
  ASSERT_TRUE(host::init());
  host::headless::reset();
  // The fatal end happens in a child process, so this process still owns its buffer and can go on
  // to the 565 case.
  EXPECT_EXIT(convert_pixels(&rgb_conversion, &pixels, nullptr, 2, &bpp, 4, 0, 2), testing::ExitedWithCode(255),
              "");
  use(rgb565);   // onto 16 bits the same is only refused
  EXPECT_EQ(convert_pixels(&rgb_conversion, &pixels, nullptr, 2, &bpp, 2, 0, 2), 0u);
  std::free(pixels);
}

TEST_F(RgbConversion, DitheringAnExactColourMakesNoPattern) {
  use(rgb565);
  std::vector<uint8_t> flat;
  // Every channel fits 565 exactly: 0xF8 and 0x10 have their low three bits clear, 0x84 its low
  // two. With no remainder to spread, all 64 pixels must be equal.
  for (int i = 0; i < 16 * 4; ++i) flat.insert(flat.end(), {0xF8, 0x84, 0x10});
  uint8_t* pixels = copy(flat);
  int bpp = 3;
  ASSERT_EQ(convert_pixels(&rgb_conversion, &pixels, nullptr, 64, &bpp, 2, convert_dither, 16), 128u);
  const uint16_t want = uint16_t(rgb_to_pixel(&rgb_conversion, 0xF8, 0x84, 0x10, 2, nullptr));
  for (int i = 0; i < 64; ++i) {
    uint16_t v;
    std::memcpy(&v, pixels + 2 * i, 2);
    ASSERT_EQ(v, want) << i;
  }
  std::free(pixels);
  // An inexact colour does dither: neighbours differ.
  std::vector<uint8_t> grey;
  // 0x86 falls between the steps of every channel: 0x80 and 0x88 for red and blue, 0x84 and 0x88
  // for green.
  for (int i = 0; i < 16; ++i) grey.insert(grey.end(), {0x86, 0x86, 0x86});
  pixels = copy(grey);
  bpp = 3;
  ASSERT_EQ(convert_pixels(&rgb_conversion, &pixels, nullptr, 16, &bpp, 2, convert_dither, 16), 32u);
  uint16_t a, b;
  std::memcpy(&a, pixels, 2);
  std::memcpy(&b, pixels + 2, 2);
  EXPECT_NE(a, b);
  std::free(pixels);
}

}  // namespace
