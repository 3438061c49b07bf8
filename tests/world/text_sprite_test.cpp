// Texts rendered into sprite masks on the Windows build: sizes, the drawn
// box grabbed with the hot spot at the drawing point, glowing texts.
#include "fixtures/font_writer.h"
#include "fixtures/temp_folder.h"
#include "tests/winlib/sprite_fixture.h"
#include "winlib/text.h"
#include "world/win/drawers.h"
#include "world/win/text_sprite.h"

#include <algorithm>

namespace {

using world::win::caption_fonts;

// A glow for every glyph: the glyph's box grown by one pixel on each side,
// value 5 on the rim and 10 + the glyph index inside.
fixtures::sman_set glow_set() {
  fixtures::sman_set set;
  set.rle = true;
  for (int i = 0; i < 102; ++i) {
    const fixtures::glyph_bitmap g = fixtures::font_glyph(static_cast<uint8_t>(32 + i));
    const int w = g.width + 2, h = g.height + 2;
    fixtures::bytes px(static_cast<size_t>(w) * h, 5);
    for (int y = 1; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x) px[y * w + x] = static_cast<uint8_t>(10 + i);
    set.sprites.push_back(fixtures::sman_sprite_from(px, w, h, g.hot_x + 1, g.hot_y + 1, true));
  }
  return set;
}

class TextSprite : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    graph_state.width = 800;
    const std::string font_path = dir / "f7s.spr", glow_path = dir / "f7s.shd";
    ASSERT_TRUE(fixtures::write_file(font_path, fixtures::font_file(true)));
    ASSERT_TRUE(fixtures::write_file(glow_path, fixtures::sman_write(glow_set())));
    ASSERT_EQ(spriteset::load(font, font_path.c_str()), 1);
    ASSERT_EQ(spriteset::load(glows, glow_path.c_str()), 1);
    caption_fonts = {&font, &glows, nullptr};
  }
  void TearDown() override {
    spritemask::destroy(mask);
    caption_fonts = {};
    spriteset empty;
    setfont(empty);
    graph_state.width = 0;
    SpriteTest::TearDown();
  }

  // The screen after drawing `m` with its hot spot at (x, y).
  std::vector<uint8_t> drawn_mask(spritemask& m, int x, int y) {
    fill(target, [](int u, int v) { return background(u, v); });
    spritemask::draw(m, x, y);
    return screen();
  }
  // The screen after printing the text centred at (x, y).
  std::vector<uint8_t> printed(const char* text, int x, int y, int32_t scale) {
    fill(target, [](int u, int v) { return background(u, v); });
    setfont(font);
    font_state.layout.space_width = 4;
    text_align(1);
    text_print_at(text, x, y, scale);
    return screen();
  }

  temp_folder dir;
  spriteset font, glows;
  spritemask mask;
};

TEST_F(TextSprite, SizesAndHotSpotPlaceTheTextByItsDrawingPoint) {
  struct {
    const char* text;
    int32_t scale;
  } const cases[] = {{"HH", 0x10000}, {"AV T", 0x10000}, {"Hi\xD4", 0x10000}, {"AV", 0x20000}, {"HT", 0x18000}};
  for (const auto& c : cases) {
    ASSERT_EQ(world::win::text_sprite(c.text, mask, font, c.scale, 4), 1) << c.text;
    ASSERT_TRUE(mask.in_use()) << c.text;
    EXPECT_EQ(drawn_mask(mask, 30, 30), printed(c.text, 30, 30, c.scale)) << c.text;
  }
  // The mask holds the drawn box only: "HH" is 16 wide with a blank column
  // at each glyph's sides.
  world::win::text_sprite("HH", mask, font, 0x10000, 4);
  EXPECT_EQ(mask.width, 14);
  EXPECT_EQ(mask.hot_x, 6);
  EXPECT_EQ(font_state.cursor.align, 1);
  EXPECT_EQ(font_state.layout.space_width, 4);
}

TEST_F(TextSprite, AWideTextIsCutToTheScreenLessEighty) {
  graph_state.width = 100;   // at most 20 pixels
  ASSERT_EQ(world::win::text_sprite("HHHHHHHHHH", mask, font, 0x10000, 4), 1);
  EXPECT_LE(mask.width, 20);
  EXPECT_GE(mask.width, 18);
  // What shows is the middle of the full text.
  const std::vector<uint8_t> full = printed("HHHHHHHHHH", 30, 30, 0x10000);
  const std::vector<uint8_t> cut = drawn_mask(mask, 30, 30);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool inside = x >= 20 && x < 40;
      EXPECT_EQ(cut[y * W + x], inside ? full[y * W + x] : background(x, y)) << x << "," << y;
    }
}

TEST_F(TextSprite, AnEmptyTextMakesAOnePixelMask) {
  ASSERT_EQ(world::win::text_sprite("", mask, font, 0x10000, 4), 1);
  EXPECT_EQ(mask.width, 1);
  EXPECT_EQ(mask.height, 1);
  EXPECT_EQ(drawn_mask(mask, 30, 30), backdrop());
  ASSERT_EQ(world::win::text_sprite_glow("", mask, 4), 1) << "an empty name ends nothing";
  EXPECT_EQ(mask.width, 1);
  EXPECT_EQ(mask.height, 1);
  EXPECT_EQ(drawn_mask(mask, 30, 30), backdrop());
}

TEST_F(TextSprite, GlowsKeepTheBrighterIndexWhereTheyOverlap) {
  // Where each glyph lands when the text is printed centred at (30, 30).
  struct placed {
    int index, x, y;
  };
  static std::vector<placed> at;
  at.clear();
  setfont(font);
  font_state.layout.space_width = 4;
  text_align(1);
  glyph_draw_hook = [](spritemask& g, int x, int y) { at.push_back({int(&g - font_state.glyphs), x, y}); };
  text_print_at("VA T", 30, 30, 0x10000);
  glyph_draw_hook = spritemask::draw;
  ASSERT_EQ(at.size(), 3u);

  std::vector<uint8_t> want = backdrop();
  std::vector<uint8_t> glow(W * H, 0);
  for (const placed& p : at) {
    const fixtures::glyph_bitmap g = fixtures::font_glyph(static_cast<uint8_t>(32 + p.index));
    for (int v = 0; v < g.height + 2; ++v)
      for (int u = 0; u < g.width + 2; ++u) {
        const bool rim = u == 0 || v == 0 || u == g.width + 1 || v == g.height + 1;
        const int x = p.x - g.hot_x - 1 + u, y = p.y - g.hot_y - 1 + v;
        uint8_t& d = glow[y * W + x];
        d = std::max<uint8_t>(d, rim ? 5 : 10 + p.index);
      }
  }
  for (int i = 0; i < W * H; ++i)
    if (glow[i]) want[i] = glow[i];

  ASSERT_EQ(world::win::text_sprite_glow("VA T", mask, 4), 1);
  EXPECT_EQ(drawn_mask(mask, 30, 30), want);
  EXPECT_EQ(glyph_draw_hook, world::win::draw_plain) << "the plain draw is back";
  // V (index 54) before A (33): the overlap keeps V's glow.
  const int v_right = at[0].x - fixtures::font_glyph('V').hot_x + fixtures::font_glyph('V').width;
  EXPECT_EQ(want[at[0].y * W + v_right - 1], 10 + 54);
}

}  // namespace
