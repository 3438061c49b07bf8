/*
 * Prints and measures short strings with a generated font, then compares pixels, cursor and widths
 * with known numbers. The fixture loads the packed font and makes it current before each test. The
 * current font is library state that outlives a test, so it is swapped out before the sprite set
 * behind it is destroyed.
 */
#include "sprite_fixture.h"

#include "fixtures/font_writer.h"
#include "fixtures/temp_folder.h"
#include "winlib/text.h"

namespace {

class TextTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    const std::string path = dir / "font.spr";
    ASSERT_TRUE(fixtures::write_file(path, fixtures::font_file(true)));
    ASSERT_EQ(spriteset::load(font, path.c_str()), 1);
    ASSERT_EQ(setfont(font), 1);
    text_align(0);
  }
  void TearDown() override {
    // An empty set is refused like the 3 glyph one in OnlyA102GlyphSetIsAFont, and a refusal also
    // unloads the current font.
    spriteset empty;
    setfont(empty);
    SpriteTest::TearDown();
  }

  // True when glyph `code` shows with its top-left corner at (x, y).
  bool shows(uint8_t code, int x, int y) {
    const fixtures::glyph_bitmap g = fixtures::font_glyph(code);
    // Zero pixels of the glyph are not compared, as the backdrop or a kerned neighbour may show
    // there.
    for (int v = 0; v < g.height; ++v)
      for (int u = 0; u < g.width; ++u)
        if (g.at(u, v) != 0 && px(x + u, y + v) != g.at(u, v)) return false;
    return true;
  }

  temp_folder dir;
  spriteset font;
};

TEST_F(TextTest, DrawsKernedGlyphsWhereTheLayoutPlacesThem) {
  text_print_at("AV", 10, 20, 0x10000);
  EXPECT_TRUE(shows('A', 12, 11));
  EXPECT_TRUE(shows('V', 18, 11));
  EXPECT_EQ(font_state.cursor.x, 25) << "left aligned text moves on";
  EXPECT_EQ(text_width("AV"), 15);
  EXPECT_EQ(text_width("HH"), 16);
  EXPECT_EQ(text_height("a\nb"), 24);
  EXPECT_EQ(glyph_kern('A', 'V', 0), 4);
  int caret[3];
  // Two glyphs give three caret positions. The result points at the last one, which equals the
  // text width of 15.
  EXPECT_EQ(text_caret("AV", caret, 3), caret + 2);
  EXPECT_EQ(caret[2], 15);
}

TEST_F(TextTest, AccentsAndCentring) {
  text_align(1);
  text_print_at("\xA0", 30, 30, 0x10000);  // width 7, centred: left edge 27
  EXPECT_TRUE(shows('a', 29, 24));
  EXPECT_TRUE(shows(0x80, 31, 21));
  EXPECT_EQ(font_state.cursor.x, 30);
}

TEST_F(TextTest, HooksDrawEveryGlyph) {
  static int plain_calls, zoom_calls;
  plain_calls = zoom_calls = 0;
  glyph_draw_hook = [](spritemask&, int, int) { ++plain_calls; };
  glyph_zoom_hook = [](spritemask&, int, int, int32_t) { ++zoom_calls; };
  // The accented 0xD4 is drawn as two glyphs, so three characters make 4 calls. At 0x18000, 1.5 in
  // 16.16 fixed point, the glyphs go to the zoom hook instead.
  text_print_at("T\xD4x", 0, 20, 0x10000);
  text_print_at("ab", 0, 20, 0x18000);
  glyph_draw_hook = spritemask::draw;
  glyph_zoom_hook = spriteput_zoom;
  EXPECT_EQ(plain_calls, 4);
  EXPECT_EQ(zoom_calls, 2);
}

TEST_F(TextTest, SurfaceGlyphsKernLikePackedOnes) {
  const std::string path = dir / "raw_font.spr";
  ASSERT_TRUE(fixtures::write_file(path, fixtures::font_file(false)));
  spriteset raw;
  ASSERT_EQ(spriteset::load(raw, path.c_str()), 1);
  ASSERT_EQ(raw.masks[0].storage, storage_surface);
  // Glyph surfaces the display lost are measured from their pixels all the same.
  for (spritemask& m : raw.masks) lose_pixels(m.surface());
  ASSERT_EQ(setfont(raw), 1);
  EXPECT_EQ(text_width("AV"), 15);
  EXPECT_EQ(text_width("T H"), 25);
  text_print_at("AV", 10, 20, 0x10000);
  EXPECT_TRUE(shows('A', 12, 11));
  EXPECT_TRUE(shows('V', 18, 11));
  // Makes the fixture's font current again before raw, a local, is destroyed.
  ASSERT_EQ(setfont(font), 1);
}

TEST_F(TextTest, OnlyA102GlyphSetIsAFont) {
  spriteset small;
  ASSERT_EQ(spriteset::create(small, 3), 1);
  EXPECT_EQ(setfont(small), 0);
  EXPECT_EQ(font_state.loaded, 0);
  EXPECT_EQ(text_width("AV"), 0);
  EXPECT_EQ(glyph_kern('A', 'V', 0), 0);
  text_print_at("AV", 10, 20, 0x10000);
  EXPECT_EQ(screen(), backdrop());
}

}  // namespace
