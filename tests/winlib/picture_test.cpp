#include "sprite_fixture.h"

#include "fixtures/pcx_writer.h"
#include "fixtures/temp_folder.h"
#include "winlib/picture.h"

namespace {

class PictureTest : public SpriteTest {
 protected:
  std::string write(const fixtures::bytes& file) {
    const std::string path = dir / ("p" + std::to_string(files++) + ".pcx");
    EXPECT_TRUE(fixtures::write_file(path, file));
    return path;
  }
  static fixtures::bytes palette() {
    fixtures::bytes pal(768);
    for (int i = 0; i < 768; ++i) pal[i] = static_cast<uint8_t>(i);
    return pal;
  }
  temp_folder dir;
  int files = 0;
};

TEST_F(PictureTest, PcxReadWriteReadAgain) {
  const fixtures::bytes pic = sprite_pixels(21, 13);
  common::pcx_image a, b;
  ASSERT_EQ(pcx_read(write(fixtures::pcx_write8(21, 13, pic, palette())).c_str(), a), 1);
  EXPECT_EQ(a.pixels, pic);
  ASSERT_EQ(pcx_read(write(fixtures::pcx_write8(a.width, a.height, a.pixels, a.palette)).c_str(), b), 1);
  EXPECT_EQ(b.pixels, a.pixels);
  EXPECT_EQ(b.palette, a.palette);
  EXPECT_EQ(pcx_read((dir / "none.pcx").c_str(), b), 0);
  EXPECT_TRUE(b.pixels.empty());
}

TEST_F(PictureTest, OpensAndDrawsClippedAndDirty) {
  const fixtures::bytes pic = sprite_pixels(20, 10, 3);
  picture p;
  ASSERT_EQ(picture::open(p, write(fixtures::pcx_write8(20, 10, pic, palette())).c_str(), 0), 1);
  EXPECT_TRUE(picture::is_open(p));
  EXPECT_EQ(p.width, 20);
  clip_rect = {8, 0, 64, 6};
  picture::draw(p, 4, 2);
  EXPECT_EQ(dirty(), (std::vector<common::dirty_rect>{aligned(8, 2, 24, 6)}));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool inside = x >= 8 && x < 24 && y >= 2 && y < 6;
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
  four_bits[3] = 4;
  fixtures::bytes short_file = fixtures::pcx_write8(4, 4, fixtures::bytes(16, 1), palette());
  short_file.resize(100);
  picture p;
  EXPECT_EQ(picture::open(p, write(four_bits).c_str(), 0), 0);
  EXPECT_EQ(picture::open(p, write(short_file).c_str(), 0), 0);
  EXPECT_EQ(picture::open(p, (dir / "none.pcx").c_str(), 0), 0);
  EXPECT_FALSE(picture::is_open(p));
}

TEST_F(PictureTest, ALostSurfaceIsFilledAgain) {
  const fixtures::bytes pic = sprite_pixels(8, 8, 1);
  picture p;
  ASSERT_EQ(picture::open(p, write(fixtures::pcx_write8(8, 8, pic, palette())).c_str(), 0), 1);
  p.surface->lose();
  picture::draw(p, 0, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(px(x, y), pic[y * 8 + x]);
}

}  // namespace
