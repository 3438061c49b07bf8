/*
 * Checks that PCX files become pictures whose pixels, palette and depth are right, and that they
 * survive drawing, locking, remapping and lost surfaces. Test files are generated, written to a
 * temporary folder and opened, and the bytes on the surface or screen are compared with those that
 * went in. The first group draws on the sprite fixture's screen and looks at clipping, dirty
 * rectangles and palettes. The second opens a real screen per case with initgraph and runs through
 * file depth, flags and screen depth. Both touch global graphics state, so screens and pool
 * entries are released as they go.
 */
#include "sprite_fixture.h"

#include "fixtures/pcx_writer.h"
#include "fixtures/temp_folder.h"
#include "winlib/palette.h"
#include "winlib/picture.h"
#include "winlib/screen.h"

namespace {

class PictureTest : public SpriteTest {
 protected:
  std::string write(const fixtures::bytes& file) {
    // The running number gives each file its own name, so a test can write several without
    // overwriting the earlier ones.
    const std::string path = dir / ("p" + std::to_string(files++) + ".pcx");
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(fixtures::write_file(path, file));
    return path;
  }
  static fixtures::bytes palette() {
    fixtures::bytes pal(768);
    // The cast wraps at 256: entry 100 holds bytes 300 to 302, stored as 44, 45 and 46.
    for (int i = 0; i < 768; ++i) pal[i] = static_cast<uint8_t>(i);
    return pal;
  }
  temp_folder dir;
  int files = 0;
};

TEST_F(PictureTest, PcxReadWriteReadAgain) {
  const fixtures::bytes pic = sprite_pixels(21, 13);
  common::pcx_image a, b;
  // The path is a temporary string. It lives until the end of the full expression, so the pointer
  // from c_str() is valid during the call but must not be kept.
  ASSERT_EQ(pcx_read(write(fixtures::pcx_write8(21, 13, pic, palette())).c_str(), a), 1);
  EXPECT_EQ(a.pixels, pic);
  // Writes what was read and reads it back, so a mistake in pixels, size or palette would show as
  // a difference between a and b.
  ASSERT_EQ(pcx_read(write(fixtures::pcx_write8(a.width, a.height, a.pixels, a.palette)).c_str(), b), 1);
  EXPECT_EQ(b.pixels, a.pixels);
  EXPECT_EQ(b.palette, a.palette);
  EXPECT_EQ(pcx_read((dir / "none.pcx").c_str(), b), 0);
  // b held the second picture until now; a failed read must empty it, not leave old pixels behind.
  EXPECT_TRUE(b.pixels.empty());
}

TEST_F(PictureTest, OpensAndDrawsClippedAndDirty) {
  const fixtures::bytes pic = sprite_pixels(20, 10, 3);
  picture p;
  ASSERT_EQ(picture::open(p, write(fixtures::pcx_write8(20, 10, pic, palette())).c_str(), 0), 1);
  EXPECT_TRUE(picture::is_open(p));
  EXPECT_EQ(p.width, 20);
  // The picture drawn at (4, 2) would cover x 4 to 23 and y 2 to 11. The clip leaves x 8 to 23 and
  // y 2 to 5, and the dirty rectangle covers that part, not the whole picture.
  clip_rect = {8, 0, 64, 6};
  picture::draw(p, 4, 2);
  EXPECT_EQ(dirty(), (std::vector<common::dirty_rect>{aligned(8, 2, 24, 6)}));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool inside = x >= 8 && x < 24 && y >= 2 && y < 6;
      // Clipping on the left must also skip source columns: screen pixel (8, 2) shows pic[4], not
      // pic[0]. Outside the clip the background has to be untouched.
      ASSERT_EQ(px(x, y), inside ? pic[(y - 2) * 20 + (x - 4)] : background(x, y)) << x << "," << y;
    }
  // With its own palette the picture keeps 8 bits and its palette.
  ASSERT_EQ(picture::open(p, write(fixtures::pcx_write8(20, 10, pic, palette())).c_str(), picture_own_palette), 1);
  EXPECT_EQ(p.state, picture_palette8);
  EXPECT_EQ(p.palette, palette());
  picture::close(p);
  EXPECT_FALSE(picture::is_open(p));
}

TEST_F(PictureTest, RefusesWhatItCannotShow) {
  fixtures::bytes four_bits = fixtures::pcx_write8(4, 4, fixtures::bytes(16, 1), palette());
  // Byte 3 of a PCX header is the number of bits per pixel, so the file now claims a depth of 4.
  four_bits[3] = 4;
  fixtures::bytes short_file = fixtures::pcx_write8(4, 4, fixtures::bytes(16, 1), palette());
  // 100 bytes are less than the 128 of a PCX header, so reading must stop before it trusts any
  // field beyond the end.
  short_file.resize(100);
  picture p;
  EXPECT_EQ(picture::open(p, write(four_bits).c_str(), 0), 0);
  EXPECT_EQ(picture::open(p, write(short_file).c_str(), 0), 0);
  EXPECT_EQ(picture::open(p, (dir / "none.pcx").c_str(), 0), 0);
  // After three refusals the picture must still count as closed.
  EXPECT_FALSE(picture::is_open(p));
}

TEST_F(PictureTest, ALostSurfaceIsFilledAgain) {
  const fixtures::bytes pic = sprite_pixels(8, 8, 1);
  picture p;
  ASSERT_EQ(picture::open(p, write(fixtures::pcx_write8(8, 8, pic, palette())).c_str(), 0), 1);
  // The surface's memory is gone, as DirectDraw may take it at any time, so draw has to restore
  // the surface and put the pixels back by itself.
  lose_pixels(p.surface);
  picture::draw(p, 0, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(px(x, y), pic[y * 8 + x]);
}

TEST_F(PictureTest, LockGivesThePixelsAndUnlockKeepsWhatWasWritten) {
  const fixtures::bytes pic = sprite_pixels(9, 5, 2);
  picture p;
  EXPECT_EQ(picture::lock(p, nullptr, nullptr, nullptr), nullptr) << "a closed picture";
  ASSERT_EQ(picture::open(p, write(fixtures::pcx_write8(9, 5, pic, palette())).c_str(), 0), 1);
  uint8_t* address = nullptr;
  int32_t pitch = 0;
  int bpp = 0;
  ddraw::DDSURFACEDESC* handle = picture::lock(p, &address, &pitch, &bpp);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(bpp, 1);
  // Rows are pitch bytes apart, which can be more than the 9 bytes of a row, so the surface is
  // indexed by pitch and the source by width.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_EQ(address[y * pitch + x], pic[y * 9 + x]) << x << "," << y;
  // Writes pixel (2, 1): one row down, two to the right.
  address[pitch + 2] = 77;
  picture::unlock(p, handle);
  // What was written survives a lost surface.
  lose_pixels(p.surface);
  picture::draw(p, 0, 0);
  // The file still holds the old value, so the refill has to come from a copy that unlock brought
  // up to date.
  EXPECT_EQ(px(2, 1), 77);
  // The neighbouring pixel shows that the rest of the row came back unchanged.
  EXPECT_EQ(px(3, 1), pic[9 + 3]);
  handle = picture::lock(p, nullptr, nullptr, nullptr);
  ASSERT_NE(handle, nullptr) << "every out argument may be null";
  picture::unlock(p, handle);
  // A surface lost before the lock is restored and filled again first.
  lose_pixels(p.surface);
  // Address and pitch are taken anew, since those of an earlier lock are not valid once it has
  // been unlocked.
  handle = picture::lock(p, &address, &pitch, nullptr);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(address[pitch + 2], 77);
  EXPECT_EQ(address[pitch + 3], pic[9 + 3]);
  picture::unlock(p, handle);
}

TEST_F(PictureTest, TwentyFourBitFilesKeepTheirFormatWhenAskedTo) {
  fixtures::bytes rgb;
  // The values run from 0 to 23 * 10 + 2 = 232, so none wraps and each byte is different, which
  // would expose swapped channels or rows.
  for (int i = 0; i < 6 * 4; ++i)
    for (int k = 0; k < 3; ++k) rgb.push_back(static_cast<uint8_t>(i * 10 + k));
  picture p;
  ASSERT_EQ(picture::open(p, write(fixtures::pcx_write24(6, 4, rgb)).c_str(), picture_file_format), 1);
  EXPECT_EQ(p.bpp, 3);
  EXPECT_TRUE(p.palette.empty());
  uint8_t* address = nullptr;
  int32_t pitch = 0;
  ddraw::DDSURFACEDESC* handle = picture::lock(p, &address, &pitch, nullptr);
  ASSERT_NE(handle, nullptr);
  // A row is 6 pixels of 3 bytes, 18 in all, and keeps the byte order of the file.
  for (int y = 0; y < 4; ++y)
    for (int b = 0; b < 18; ++b) ASSERT_EQ(address[y * pitch + b], rgb[y * 18 + b]) << b << "," << y;
  picture::unlock(p, handle);
}

TEST_F(PictureTest, RemapsToAnotherPaletteAndIntoTheSharedOne) {
  const std::vector<uint8_t> source = window_test_palette();
  const fixtures::bytes pic = sprite_pixels(12, 6, 5);
  picture p;
  EXPECT_EQ(picture::remap(p), 0) << "a closed picture";
  ASSERT_EQ(picture::open(p, write(fixtures::pcx_write8(12, 6, pic, source)).c_str(), 0), 1);
  // The target holds colour c at entry 256 - c.
  std::vector<uint8_t> target_pal(768, 0);
  // Starts at 1 so that entry 0 stays black. Colour 1 moves to entry 255, colour 5 to 251.
  for (int e = 1; e < 256; ++e)
    for (int k = 0; k < 3; ++k) target_pal[3 * e + k] = source[3 * (256 - e) + k];
  picture::remap_range(p, nullptr);
  lose_pixels(p.surface);  // a surface lost before a remap is no error
  picture::remap_range(p, target_pal.data());
  // The picture takes over the palette it was remapped to.
  EXPECT_EQ(p.palette, target_pal);
  picture::draw(p, 0, 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) {
      const uint8_t c = pic[y * 12 + x];
      // A pixel that was 5 must now be 251, while 0 stays 0.
      ASSERT_EQ(px(x, y), c ? 256 - c : 0) << x << "," << y;
    }
  // Into the shared palette of a full screen: every shown entry holds the
  // colour the picture gave its pixel.
  graph_open = true;
  graph_state.fullscreen = 1;
  graph_state.first_usable = 1;
  graph_state.usable_count = 254;
  palette_pool_reset();
  ASSERT_EQ(picture::remap(p), 1);
  picture::draw(p, 0, 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) {
      const uint8_t c = pic[y * 12 + x];
      if (c == 0) continue;
      // Entry numbers are up to the pool, so the colour is compared and not the index. It must
      // equal the source colour although the picture went through target_pal in between.
      for (int k = 0; k < 3; ++k) ASSERT_EQ(pool_palette[3 * px(x, y) + k], source[3 * c + k]) << x << "," << y;
    }
  EXPECT_EQ(picture::release_shared(p), 1);
  // The second release finds nothing left to give back.
  EXPECT_EQ(picture::release_shared(p), 0);
  // The pool is shared by all tests in the program, so it is left empty.
  palette_pool_reset();
}

TEST_F(PictureTest, AnEightBitWindowFitsThePictureIntoItsEntries) {
  window_screen();
  const std::vector<uint8_t> source = window_test_palette();
  const fixtures::bytes pic = sprite_pixels(12, 6, 1);
  picture p;
  ASSERT_EQ(picture::open(p, write(fixtures::pcx_write8(12, 6, pic, source)).c_str(), 0), 1);
  EXPECT_EQ(p.state, picture_screen_format);
  uint8_t fitted[768];
  // The expected palette is made with the same function the library offers, so this checks that
  // open applies it, not how it fits colours.
  fit_window_palette(nullptr, fitted, source.data());
  EXPECT_EQ(p.palette, std::vector<uint8_t>(fitted, fitted + 768));
  picture::draw(p, 0, 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(px(x, y), window_index(pic[y * 12 + x])) << x << "," << y;
  EXPECT_EQ(palette_range.first, 10) << "the range pushed for the fitting is popped again";
}

}  // namespace

namespace {

// Pictures opened on a real screen of each depth, as initgraph leaves it.
class PictureOnScreenTest : public ::testing::Test {
 protected:
  // Small enough for 24 pixels with distinct values; the formulas below rely on that count to stay
  // within a byte.
  static constexpr int w = 6, h = 4;

  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
  }
  // Also runs after the test has closed its last screen itself, and is what closes the screen when
  // an ASSERT leaves the loop early.
  void TearDown() override { closegraph(); }

  static fixtures::bytes indices() {
    fixtures::bytes out;
    // Runs from 1 to 1 + 23 * 7 = 162, so no index repeats and none is 0.
    for (int i = 0; i < w * h; ++i) out.push_back(static_cast<uint8_t>(1 + i * 7));
    return out;
  }
  static fixtures::bytes colours() {
    fixtures::bytes out(768);
    for (int i = 0; i < 256; ++i) out[3 * i] = uint8_t(i), out[3 * i + 1] = uint8_t(255 - i), out[3 * i + 2] = 0x40;
    return out;
  }
  static fixtures::bytes rgb() {
    fixtures::bytes out;
    for (int i = 0; i < w * h; ++i)
      for (uint8_t c : {uint8_t(i * 9), uint8_t(200 - i), uint8_t(i * 3 + 1)}) out.push_back(c);
    return out;
  }

  // The bytes the picture's surface must hold, row after row, for pixels of
  // `bpp` bytes made from a file of `file_bits`.
  static fixtures::bytes held(int file_bits, int bpp) {
    const fixtures::bytes pal = colours(), idx = indices(), tc = rgb();
    fixtures::bytes out;
    for (int i = 0; i < w * h; ++i) {
      // One byte per pixel keeps the file's palette index as it is, with no colour looked up.
      if (bpp == 1) {
        out.push_back(idx[i]);
        continue;
      }
      // An 8-bit file goes through its palette, a 24-bit file has the colour itself. Pixel 1 of
      // the 8-bit file has index 8, colour 8, 247, 64; at 4 bytes it is stored as 64, 247, 8, 0.
      const uint8_t* c = file_bits == 8 ? &pal[3 * idx[i]] : &tc[3 * i];
      // Three bytes keep the file's red, green, blue order, unlike the four-byte case below.
      if (bpp == 3) {
        out.insert(out.end(), c, c + 3);
        continue;
      }
      for (uint8_t b : {c[2], c[1], c[0], uint8_t(0)}) out.push_back(b);   // 0x00RRGGBB, little-endian
    }
    return out;
  }

  temp_folder dir;
};

TEST_F(PictureOnScreenTest, EverySurfaceHoldsThePixelsCopiedIntoIt) {
  struct row {
    int file_bits, flags, screen_bits;
    int bpp;         // 0: refused
    uint8_t state;
  };
  // Without flags an 8-bit file takes the screen's depth. With picture_own_palette or
  // picture_file_format it stays at 1 byte on any screen, and picture_own_palette decides the
  // state when both are given. Dithering changes nothing at 32 bits, where each colour can be
  // shown exactly.
  const row rows[] = {
      {8, 0, 8, 1, picture_screen_format},
      {8, 0, 32, 4, picture_screen_format},
      {8, picture_dither, 32, 4, picture_screen_format},
      {8, picture_own_palette, 8, 1, picture_palette8},
      {8, picture_own_palette, 32, 1, picture_palette8},
      {8, picture_file_format, 8, 1, picture_screen_format},
      {8, picture_file_format, 32, 1, picture_screen_format},
      {8, picture_own_palette | picture_file_format, 8, 1, picture_palette8},
      {8, picture_own_palette | picture_file_format, 32, 1, picture_palette8},
      {24, 0, 8, 0, 0},   // no conversion of true colour into the screen's palette
      {24, 0, 32, 4, picture_screen_format},
      {24, picture_own_palette, 8, 0, 0},   // a 24-bit file has no palette to keep
      {24, picture_own_palette, 32, 0, 0},
      {24, picture_file_format, 8, 3, picture_screen_format},
      {24, picture_file_format, 32, 3, picture_screen_format},
      {24, picture_own_palette | picture_file_format, 8, 0, 0},
      {24, picture_own_palette | picture_file_format, 32, 0, 0},
  };
  const std::string eight = dir / "eight.pcx", true_colour = dir / "true.pcx";
  ASSERT_TRUE(fixtures::write_file(eight, fixtures::pcx_write8(w, h, indices(), colours())));
  ASSERT_TRUE(fixtures::write_file(true_colour, fixtures::pcx_write24(w, h, rgb())));
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.file_bits << "-bit file, flags " << r.flags << ", " << r.screen_bits
                                    << "-bit screen");
    // A new screen for each row, since the depth changes; both ways out of the loop body close it
    // again.
    ASSERT_EQ(initgraph(64, 48, graph_fullscreen | graph_no_flip, r.screen_bits), 1);
    // Declared inside the loop, so each row starts with a closed picture and a refusal cannot be
    // hidden by an earlier success.
    picture p;
    const int opened = picture::open(p, (r.file_bits == 8 ? eight : true_colour).c_str(), r.flags);
    ASSERT_EQ(opened, r.bpp ? 1 : 0);
    if (!opened) {
      EXPECT_FALSE(picture::is_open(p));
      closegraph();
      continue;
    }
    EXPECT_EQ(p.bpp, r.bpp);
    EXPECT_EQ(p.state, r.state);
    EXPECT_EQ(p.surface->bytes_per_pixel(), r.bpp);
    EXPECT_EQ(p.surface->width(), w);
    const fixtures::bytes want = held(r.file_bits, r.bpp);
    uint8_t* address = nullptr;
    int32_t pitch = 0;
    ddraw::DDSURFACEDESC* handle = picture::lock(p, &address, &pitch, nullptr);
    ASSERT_NE(handle, nullptr);
    // Compared row by row, because the bytes between the end of a row and the next pitch step are
    // not part of the picture.
    for (int y = 0; y < h; ++y)
      ASSERT_EQ(fixtures::bytes(address + y * pitch, address + y * pitch + w * r.bpp),
                fixtures::bytes(want.begin() + y * w * r.bpp, want.begin() + (y + 1) * w * r.bpp))
          << "row " << y;
    picture::unlock(p, handle);
    // A picture in the screen's depth draws as it is held.
    if (r.bpp == r.screen_bits / 8) {
      picture::draw(p, 0, 0);
      const auto& screen = graph_state.draw_target->bytes();
      // The screen is 64 pixels wide and the picture 6, so the two have different row steps and
      // the screen's own pitch is needed.
      const int sp = graph_state.draw_target->pitch();
      for (int y = 0; y < h; ++y)
        ASSERT_EQ(fixtures::bytes(screen.begin() + y * sp, screen.begin() + y * sp + w * r.bpp),
                  fixtures::bytes(want.begin() + y * w * r.bpp, want.begin() + (y + 1) * w * r.bpp))
            << "drawn row " << y;
    }
    // Closed while the screen it was opened on still exists.
    picture::close(p);
    closegraph();
  }
}

}  // namespace
