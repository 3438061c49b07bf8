/*
 * Checks the PCX decoder against files built in memory, codes written by hand and, where a convert
 * program is installed, files from ImageMagick. decode() reports a refusal as a test failure and
 * still returns the image, so the tests go straight to comparing sizes, pixels and palette.
 * header() supplies the 128 leading bytes, to which a test adds run codes and, for one plane, the
 * 768 palette bytes that end the file. Bad headers go to pcx_decode() directly, since decode()
 * expects success.
 */
#include "common/pcx.h"

#include "fixtures/bytes.h"
#include "fixtures/pcx_writer.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace {

using fixtures::bytes;

bytes grey_palette() {
  bytes pal(768);
  for (int i = 0; i < 256; ++i) pal[3 * i] = pal[3 * i + 1] = pal[3 * i + 2] = static_cast<uint8_t>(i);
  return pal;
}

// Run lengths are 0 to 69, so some pass the 63 that one PCX run code can hold and must be split by
// the writer. A draw of 0 adds nothing and the loop simply draws again.
bytes random_pixels(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  bytes px(n);
  for (size_t i = 0; i < n;) {
    const auto v = static_cast<uint8_t>(rng());
    for (size_t k = rng() % 70; k > 0 && i < n; --k) px[i++] = v;  // runs, also of 0xC0 and up
  }
  return px;
}

// The check is non-fatal: after a refusal the caller still gets img, and its own comparisons fail
// too, with the decoder's reason printed here.
common::pcx_image decode(const bytes& file) {
  common::pcx_image img;
  const char* why = "";
  EXPECT_TRUE(common::pcx_decode(file.data(), file.size(), img, &why)) << why;
  return img;
}

TEST(PcxDecode, EightBitWithPaletteRoundTrips) {
  const bytes px = random_pixels(37 * 23, 3);
  const common::pcx_image img = decode(fixtures::pcx_write8(37, 23, px, grey_palette()));
  EXPECT_EQ(img.width, 37);
  EXPECT_EQ(img.height, 23);
  EXPECT_EQ(img.planes, 1);
  EXPECT_EQ(img.pixels, px);
  EXPECT_EQ(img.palette, grey_palette());
  // Read, write again from what was read, read again.
  const common::pcx_image again = decode(fixtures::pcx_write8(img.width, img.height, img.pixels, img.palette));
  EXPECT_EQ(again.pixels, img.pixels);
  EXPECT_EQ(again.palette, img.palette);
}

TEST(PcxDecode, ThreePlanesGiveRgbTriplesAndNoPalette) {
  const bytes rgb = random_pixels(11 * 7 * 3, 4);
  const common::pcx_image img = decode(fixtures::pcx_write24(11, 7, rgb));
  EXPECT_EQ(img.planes, 3);
  EXPECT_EQ(img.width, 11);
  EXPECT_TRUE(img.palette.empty());
  EXPECT_EQ(img.pixels, rgb);
}

TEST(PcxDecode, PaddingColumnIsKept) {
  const bytes px = {1, 2, 3, 4, 5, 6};
  // The last argument is the bytes per line. The decoder takes its width from there, so each
  // 3-pixel row comes back as 5 with two zeros at its end.
  const common::pcx_image img = decode(fixtures::pcx_write8(3, 2, px, grey_palette(), 5));
  EXPECT_EQ(img.width, 5);
  EXPECT_EQ(img.pixels, (bytes{1, 2, 3, 0, 0, 4, 5, 6, 0, 0}));
}

bytes header(int bytes_per_line, int height, int planes) {
  fixtures::byte_writer w;
  w.u8(0x0A).u8(5).u8(1).u8(8).u16(0).u16(0).u16(static_cast<uint16_t>(bytes_per_line - 1));
  // The call on the left is evaluated before its argument (C++17), so w.size() already counts
  // Ymax: 12 bytes written, 53 filled. That puts the plane count at offset 65 and the bytes per
  // line at 66.
  w.u16(static_cast<uint16_t>(height - 1)).fill(0, 65 - w.size());
  w.u8(static_cast<uint8_t>(planes)).u16(static_cast<uint16_t>(bytes_per_line)).fill(0, 128 - w.size());
  return w.take();
}

TEST(PcxDecode, RunsCarryOverLineEnds) {
  // A run of 6 over 4-pixel lines fills the start of the next line.
  bytes file = header(4, 2, 1);
  for (uint8_t b : {0xC6, 9, 1, 2}) file.push_back(b);
  file.insert(file.end(), 768, 0);
  EXPECT_EQ(decode(file).pixels, (bytes{9, 9, 9, 9, 9, 9, 1, 2}));
  // With three planes the run goes on in the next plane of the same row.
  bytes rgb = header(2, 1, 3);
  // The row holds plane after plane: 7 7, then 7 8, then 6 6. The run of three 7s fills the first
  // plane and the first byte of the second, so the pixels are (7, 7, 6) and (7, 8, 6).
  for (uint8_t b : {0xC3, 7, 8, 0xC2, 6}) rgb.push_back(b);
  EXPECT_EQ(decode(rgb).pixels, (bytes{7, 7, 6, 7, 8, 6}));
}

TEST(PcxDecode, TruncatedDataLeavesZeros) {
  bytes file = header(4, 2, 1);
  for (uint8_t b : {0xC3, 5}) file.push_back(b);
  bytes with_palette = file;
  with_palette.insert(with_palette.end(), 768, 0xEE);
  // The palette bytes are never taken for picture data.
  EXPECT_EQ(decode(with_palette).pixels, (bytes{5, 5, 5, 0, 0, 0, 0, 0}));
  bytes rgb = header(2, 2, 3);
  rgb.push_back(0xC5);  // a run whose value is missing
  EXPECT_EQ(decode(rgb).pixels, bytes(12, 0));
}

TEST(PcxDecode, RefusesBadHeaders) {
  bytes short_header = header(4, 2, 3);
  short_header.resize(100);
  struct bad_case {
    const char* name;
    bytes file;
  } cases[] = {
      {"short header", short_header},
      {"four planes", header(4, 2, 4)},
      {"two planes", header(4, 2, 2)},
      {"zero width", header(0, 2, 3)},
      {"too wide", header(common::pcx_max_side + 1, 2, 3)},
      {"too high", header(4, common::pcx_max_side + 1, 3)},
      {"highest Ymax", header(4, 65536, 3)},
      {"no room for the palette", header(4, 2, 1)},
  };
  for (bad_case& c : cases) {
    common::pcx_image img;
    // A value left over from earlier use shows that a refusal resets the image instead of leaving
    // it as it was.
    img.width = 99;
    EXPECT_FALSE(common::pcx_decode(c.file.data(), c.file.size(), img)) << c.name;
    EXPECT_TRUE(img.pixels.empty()) << c.name;
    EXPECT_EQ(img.width, 0) << c.name;
  }
  EXPECT_TRUE(common::pcx_has_magic(header(4, 2, 1).data(), 128));
  // Byte 3 is the bits per pixel, which must be 8 for the magic to match.
  bytes four_bits = header(4, 2, 1);
  four_bits[3] = 4;
  EXPECT_FALSE(common::pcx_has_magic(four_bits.data(), 128));
}

// Files written by an independent encoder (ImageMagick) decode to the same
// colours, 24-bit and palette-indexed. (Its palette writer merges colours
// that lie close together, so the colours here lie far apart.)
TEST(PcxDecode, ReadsImageMagickFiles) {
  if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "no convert";
  temp_folder dir;
  ASSERT_FALSE(dir.path().empty());
  const int h = 3;
  const bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 60, 60, 60,
                     10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30,
                     40, 80, 120, 90, 60, 30, 130, 20, 200, 200, 201, 202, 255, 0, 0, 0xC0, 0xC1, 0xC2};
  struct file_case {
    int width;
    const char* options;
    int planes;
  } cases[] = {{5, "", 3}, {6, "-type palette", 1}};
  for (const file_case& c : cases) {
    const std::string in = dir / "in.ppm", out = dir / "out.pcx";
    {
      std::ofstream ppm(in, std::ios::binary);
      ppm << "P6\n" << c.width << " " << h << "\n255\n";
      // Rows lie 18 bytes apart in rgb whatever the width, so the 5-pixel case leaves out the
      // sixth pixel of each row.
      for (int y = 0; y < h; ++y)
        ppm.write(reinterpret_cast<const char*>(rgb.data() + y * 18), c.width * 3);
    }
    const std::string cmd = "convert '" + in + "' " + c.options + " '" + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream f(out, std::ios::binary);
    const common::pcx_image img = decode(bytes(std::istreambuf_iterator<char>(f), {}));
    ASSERT_EQ(img.planes, c.planes);
    ASSERT_EQ(img.height, h);
    // The decoded width may include a padding column, so it can exceed the picture's. The index
    // below therefore steps by img.width, not c.width.
    ASSERT_GE(img.width, c.width);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < c.width; ++x) {
        for (int k = 0; k < 3; ++k) {
          const uint8_t want = rgb[y * 18 + x * 3 + k];
          const size_t at = static_cast<size_t>(y) * img.width + x;
          const uint8_t got = c.planes == 3 ? img.pixels[at * 3 + k] : img.palette[img.pixels[at] * 3 + k];
          EXPECT_EQ(got, want) << c.options << " " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
