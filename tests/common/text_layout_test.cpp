#include "common/text_layout.h"

#include "fixtures/font_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The generated font's layout, profiles measured from its raw pixels.
struct test_font {
  common::font_layout layout;
  std::vector<common::row_extent> rows[common::font_glyphs];

  test_font() {
    for (int i = 0; i < common::font_glyphs; ++i) {
      const fixtures::glyph_bitmap g = fixtures::font_glyph(static_cast<uint8_t>(0x20 + i));
      for (int y = 0; y < g.height; ++y)
        rows[i].push_back(common::raw_row_extent(g.pixels.data() + y * g.width, g.width, 1));
      layout.glyphs[i] = {g.width, g.height, g.hot_x, g.hot_y, rows[i].data()};
    }
    layout.count = common::font_glyphs;
    layout.letter_gap = layout.glyphs[0].width;
    layout.line_height = layout.glyphs[0].height;
    layout.space_width = 4;
  }
};

const test_font& font() {
  static const test_font f;
  return f;
}

struct drawn {
  int glyph, x, y;
  int32_t scale;
  bool operator==(const drawn&) const = default;
};

void record(void* ctx, int glyph, int x, int y, int32_t scale) {
  static_cast<std::vector<drawn>*>(ctx)->push_back({glyph, x, y, scale});
}

int width_of(const char* s) {
  common::text_cursor at;
  return common::text_draw(font().layout, at, s, common::scale_one, nullptr, nullptr);
}

int g(char c) { return static_cast<uint8_t>(c) - 0x20; }

TEST(TextLayout, ProfilesFromRleMatchTheRawGlyphs) {
  const fixtures::sman_set set = fixtures::font_set(true);
  for (int i = 0; i < common::font_glyphs; ++i) {
    const auto& s = set.sprites[i];
    for (int y = 0; y < s.height; ++y) {
      const auto e = common::rle_row_extent(common::rle_row(s.data.data(), y), s.width, 1);
      EXPECT_EQ(e.left, font().rows[i][y].left) << i << " row " << y;
      EXPECT_EQ(e.right, font().rows[i][y].right) << i << " row " << y;
    }
  }
}

TEST(TextLayout, KerningFollowsTheShapes) {
  const auto& f = font().layout;
  struct kern_case {
    uint8_t a, b;
    int dy, want;
  } cases[] = {
      {'A', 'V', 0, 4},  {'H', 'H', 0, 6}, {'T', 'H', 0, 7}, {'V', 'A', 0, 4},
      {'A', 'A', 0, 7},  // the widest rows meet
      {'d', 0x82, -6, 3},  // no shared row: the widest right of 'd'
      {0x10, 'A', 0, 0}, {'A', 0x86, 0, 0}, {'A', 0xFF, 0, 0},  // outside the font
  };
  for (const kern_case& c : cases)
    EXPECT_EQ(common::glyph_kern(f, c.a, c.b, c.dy), c.want) << int(c.a) << " " << int(c.b);
}

TEST(TextLayout, WidthsAndHeights) {
  struct width_case {
    const char* text;
    int width;
  } widths[] = {
      {"", 0},
      {"AV", 15},       // A at 2, V at 2 + 4 + 2, then V's width 7
      {"HH", 16},       // the upright pair cannot close up
      {"T H", 25},      // T at 2, a space of 4 gaps, H kerned against T (7) + gap
      {"A\x80V", 15},   // 0x80 is not a letter: dropped
      {"\xD4", 7},      // d at 2, the apostrophe's room (2), d's width 3
      {"\xA0", 7},      // a at 2 and its width 5; the accent takes no room
      {"\xA1", 7},      // glyph 0x7F (width 5) alone
      {"AV\nHHHH", 32}, // the widest line
      {"H\n", 8},
  };
  for (const width_case& c : widths) EXPECT_EQ(width_of(c.text), c.width) << c.text;
  struct height_case {
    const char* text;
    int lines;
  } heights[] = {{"", 0}, {"a", 1}, {"a\n", 1}, {"a\nb", 2}, {"\n\n", 2}};
  for (const height_case& c : heights)
    EXPECT_EQ(common::text_height(font().layout, c.text), c.lines * 12) << c.text;
}

TEST(TextLayout, DrawPositions) {
  struct draw_case {
    const char* text;
    uint8_t align;
    int32_t scale;
    std::vector<drawn> want;
  } cases[] = {
      {"AV", common::align_left, common::scale_one, {{g('A'), 102, 50, 0x10000}, {g('V'), 108, 50, 0x10000}}},
      {"AV", common::align_centre, common::scale_one, {{g('A'), 95, 50, 0x10000}, {g('V'), 101, 50, 0x10000}}},
      {"AV", common::align_right, common::scale_one, {{g('A'), 87, 50, 0x10000}, {g('V'), 93, 50, 0x10000}}},
      {"AV", common::align_left, 0x20000, {{g('A'), 104, 50, 0x20000}, {g('V'), 116, 50, 0x20000}}},
      // The apostrophe beside 'd': lift 9 - 3, shift = kern 3 + 1.
      {"\xD4", common::align_left, common::scale_one, {{0x82 - 0x20, 106, 44, 0x10000}, {g('d'), 102, 50, 0x10000}}},
      // The acute above 'a': half its width (2), one row above its top (6 + 1).
      {"\xA0", common::align_left, common::scale_one, {{0x80 - 0x20, 104, 43, 0x10000}, {g('a'), 102, 50, 0x10000}}},
      {"\xA0", common::align_left, 0x20000, {{0x80 - 0x20, 108, 36, 0x20000}, {g('a'), 104, 50, 0x20000}}},
      {"\xA1", common::align_left, common::scale_one, {{0x7F - 0x20, 102, 50, 0x10000}}},
      {"A\x80V", common::align_left, common::scale_one, {{g('A'), 102, 50, 0x10000}, {g('V'), 108, 50, 0x10000}}},
  };
  for (const draw_case& c : cases) {
    common::text_cursor at{100, 50, c.align};
    std::vector<drawn> got;
    common::text_draw(font().layout, at, c.text, c.scale, record, &got);
    EXPECT_EQ(got, c.want) << c.text << " align " << int(c.align);
  }
}

TEST(TextLayout, CursorFollowsLeftAlignedText) {
  const auto& f = font().layout;
  common::text_cursor at{10, 20, common::align_left};
  std::vector<drawn> got;
  common::text_draw(f, at, "ab", common::scale_one, record, &got);
  const int w = width_of("ab");
  EXPECT_EQ(at.x, 10 + w);
  common::text_draw(f, at, "ab", common::scale_one, record, &got);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2].x, got[0].x + w);
  EXPECT_EQ(got[2].y, 20);
  common::text_draw(f, at, "ab\n", common::scale_one, record, &got);
  EXPECT_EQ(at.x, 10 + 2 * w);
  EXPECT_EQ(at.y, 32);
  common::text_cursor centred{10, 20, common::align_centre};
  common::text_draw(f, centred, "ab", 0x18000, record, &got);
  EXPECT_EQ(centred.x, 10);
  common::text_draw(f, centred, "a\nb", 0x18000, record, &got);
  EXPECT_EQ(centred.y, 38) << "line height 12 scaled by 1.5";
  common::font_layout none;
  EXPECT_EQ(common::text_draw(none, at, "ab", common::scale_one, record, &got), 0);
}

TEST(TextLayout, CaretPositions) {
  const auto& f = font().layout;
  struct caret_case {
    const char* text;
    size_t n;
    std::vector<int> want;
  } cases[] = {
      {"AV", 3, {2, 8, 15}},
      {"T H", 4, {2, 10, 19, 25}},
      {"\xD4" "A", 3, {4, 9, 16}},  // the accented letter moves like text_line moves it
      {"\xA0", 2, {2, 7}},
      {"A\nA", 4, {2, 0, 2, 9}},
      {"AV", 10, {2, 8, 15}},  // stops at the end of the text
      {"AV", 1, {2}},          // just the end of the space glyph
  };
  for (const caret_case& c : cases) {
    std::vector<int> pos(c.n + 2, -99);
    int* last = common::text_caret(f, c.text, pos.data(), c.n);
    ASSERT_NE(last, nullptr) << c.text;
    EXPECT_EQ(last - pos.data(), static_cast<ptrdiff_t>(c.want.size()) - 1) << c.text;
    EXPECT_EQ(std::vector<int>(pos.begin(), pos.begin() + c.want.size()), c.want) << c.text;
    EXPECT_EQ(pos[c.want.size()], -99) << c.text;
  }
  int untouched = -99;
  EXPECT_EQ(common::text_caret(f, "AV", &untouched, 0), nullptr);
  EXPECT_EQ(untouched, -99);
  // The caret's end is the drawn width for texts of letters.
  for (const char* s : {"HAVE", "T\xA0\xD4\x9Cx", "AVAV"})
    EXPECT_EQ(*common::text_caret(f, s, std::vector<int>(20).data(), std::string(s).size() + 1), width_of(s)) << s;
}

}  // namespace
