// The shadowed captions.
#include "flow/win/panel_text.h"

#include "flow/glass_rows.h"

#include "tests/winlib/sprite_fixture.h"

#include "fixtures/font_writer.h"
#include "fixtures/temp_folder.h"
#include "winlib/text.h"

#include <array>

namespace {

constexpr int table_count = 100;

class ShadowTextTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    const std::string path = dir / "f7s.spr";
    ASSERT_TRUE(fixtures::write_file(path, fixtures::font_file(true)));
    ASSERT_EQ(spriteset::load(font, path.c_str()), 1);
    // The shadow companion: the same shapes, every pixel one value higher,
    // so a glyph of code c darkens through table c.
    ASSERT_EQ(spriteset::load(shadow, path.c_str()), 1);
    uint8_t plus_one[256];
    for (int i = 0; i < 256; ++i) plus_one[i] = static_cast<uint8_t>(i + 1);
    for (auto& m : shadow.masks) spritemask::remap(m, plus_one);
    for (int t = 0; t < table_count; ++t)
      for (int s = 0; s < 256; ++s) tables[t * 256 + s] = static_cast<uint8_t>(s + t);
    text_align(0);
  }
  void TearDown() override {
    flow::bind_shadow_font(nullptr, nullptr, nullptr, 0);
    glyph_draw_hook = spritemask::draw;
    spriteset empty;
    setfont(empty);
    SpriteTest::TearDown();
  }

  // Where the plain text's glyph lands: the top-left changed pixel.
  std::pair<int, int> glyph_origin(const char* text, int x, int y) {
    setfont(font);
    text_print_at(text, x, y, 0x10000);
    std::pair<int, int> at{-1, -1};
    for (int v = 0; v < H && at.first < 0; ++v)
      for (int u = 0; u < W; ++u)
        if (px(u, v) != background(u, v)) {
          at = {u, v};
          break;
        }
    fill(target, [](int u, int v) { return background(u, v); });
    return at;
  }

  // The screen after a caption of the one glyph `code` with its plain glyph
  // at (gx, gy), the shadow (dx, dy) from it, through table code when
  // `darkens`.
  std::vector<uint8_t> caption(uint8_t code, int gx, int gy, int dx, int dy, bool darkens) const {
    std::vector<uint8_t> out = backdrop();
    const fixtures::glyph_bitmap g = fixtures::font_glyph(code);
    for (int pass = 0; pass < 2; ++pass)
      for (int v = 0; v < g.height; ++v)
        for (int u = 0; u < g.width; ++u) {
          if (!g.at(u, v)) continue;
          if (pass == 0) {
            uint8_t& s = out[(gy + dy + v) * W + gx + dx + u];
            if (darkens) s = tables[code * 256 + s];
          } else {
            out[(gy + v) * W + gx + u] = g.at(u, v);
          }
        }
    return out;
  }

  temp_folder dir;
  spriteset font, shadow;
  std::array<uint8_t, table_count * 256> tables{};
};

TEST_F(ShadowTextTest, TheShadowGlyphDarkensTheScreenUnderThePlainText) {
  auto [gx, gy] = glyph_origin("H", 10, 20);
  ASSERT_GE(gx, 0);
  flow::bind_shadow_font(&font, &shadow, tables.data(), table_count);
  flow::draw_shadow_text("H", 10, 20, 3);
  EXPECT_EQ(screen(), caption('H', gx, gy, 3, 3, true));
  EXPECT_EQ(glyph_draw_hook, flow::shade_glyph);   // stays installed
  EXPECT_EQ(flow::shading_flag, 1);
  // Its plain pass is the ordinary draw for any later text.
  fill(target, [](int u, int v) { return background(u, v); });
  text_print_at("H", 10, 20, 0x10000);
  EXPECT_EQ(screen(), caption('H', gx, gy, 3, 3, false));
}

// The one helper behind the captions: any font, shadow place and table.
TEST_F(ShadowTextTest, TheHelperDrawsTheShadowWhereItsFontSays) {
  auto [gx, gy] = glyph_origin("H", 10, 20);
  ASSERT_GE(gx, 0);
  const std::vector<uint8_t> glass = flow::glass_rows(flow::glass_rows_full, tables.data(), table_count);
  flow::draw_shadowed({&font, &shadow, glass.data(), 8, 4}, "H", 10, 20);
  EXPECT_EQ(screen(), caption('H', gx, gy, 8, 4, true));
  EXPECT_EQ(glyph_draw_hook, flow::shade_glyph);
  // The panel's captions take their own font and tables back.
  flow::bind_shadow_font(&font, &shadow, tables.data(), 'H');
  fill(target, [](int u, int v) { return background(u, v); });
  flow::draw_shadow_text("H", 10, 20, 3);
  EXPECT_EQ(screen(), caption('H', gx, gy, 3, 3, false));
}

TEST_F(ShadowTextTest, ShadowValuesBeyondTheTablesGivenLeaveTheScreen) {
  auto [gx, gy] = glyph_origin("H", 10, 20);
  ASSERT_GE(gx, 0);
  flow::bind_shadow_font(&font, &shadow, tables.data(), 'H');   // table 'H' not given
  flow::draw_shadow_text("H", 10, 20, 3);
  EXPECT_EQ(screen(), caption('H', gx, gy, 3, 3, false));
}

TEST_F(ShadowTextTest, AShadowPassOfAMaskOutsideTheFontDrawsNothing) {
  flow::bind_shadow_font(&font, &shadow, tables.data(), table_count);
  spritemask stray;
  rle_mask(stray, sprite_pixels(4, 4), 4, 4, 0, 0);
  flow::shading_flag = 0;
  flow::shade_glyph(stray, 20, 20);
  flow::shading_flag = 1;
  EXPECT_EQ(screen(), backdrop());
  spritemask::destroy(stray);
}

TEST_F(ShadowTextTest, ASmallerShadowSetLacksTheHigherGlyphs) {
  spriteset small;
  ASSERT_EQ(spriteset::create(small, 3), 1);
  flow::bind_shadow_font(&font, &small, tables.data(), table_count);
  flow::shading_flag = 0;
  flow::shade_glyph(font.masks[40], 20, 20);
  flow::shading_flag = 1;
  EXPECT_EQ(screen(), backdrop());
}

}  // namespace
