/*
 * Checks the span routines that draw run-length coded sprite rows onto screens of one to four
 * bytes a pixel. Hand-written rows go through block_of into a block, draw picks the routine by
 * member and clip variant, and the whole screen is compared with the expected bytes. Other tests
 * check which member serves a pair of depths, that an operation a member lacks changes nothing,
 * and that a clipped draw agrees with the same columns of an unclipped one. A new screen holds its
 * own byte offsets, so a stray write shows up as a changed byte.
 */
#include "winlib_tc/rle_span.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/rle.h"
#include "winlib_tc/rgb_conversion.h"

using namespace winlib_tc;

namespace {

using bytes = std::vector<uint8_t>;

// An rle_mask block from each row's codes.
bytes block_of(const std::vector<bytes>& rows) {
  // The row table comes first, four bytes a row, and the codes are appended after it. For the rows
  // {0} and {2, 0xA1, 0xA2, 0} the table takes 8 bytes and the rows start at 8 and 9.
  bytes b(4 * rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    // Read before the row is appended, so it is the row's offset from the start of the block. An
    // offset stays right when the insert below moves the vector's storage; a pointer would not.
    const uint32_t at = uint32_t(b.size());
    for (int i = 0; i < 4; ++i) b[4 * r + i] = uint8_t(at >> (8 * i));
    b.insert(b.end(), rows[r].begin(), rows[r].end());
  }
  return b;
}

// Members 1 to 4 draw a sprite on a screen of the same depth, and 5 to 7 draw a one-byte sprite on
// two, three or four bytes. Member 6 thus gives sprite 1 here and screen 3 below.
constexpr int sprite_bpp(int member) { return member >= 5 ? 1 : member; }
constexpr int screen_bpp(int member) { return member <= 4 ? member : member - 3; }

// A screen of `width` x `rows` pixels of the member's screen depth, each
// byte its own offset (so untouched bytes are easy to spot), aligned so
// that pixel parity is address parity.
struct screen {
  int pitch;
  uint8_t* base;
  explicit screen(int width, int rows, int bpp) : pitch(width * bpp) {
    // aligned_alloc wants a size that is a multiple of the alignment. Adding 31 before rounding
    // down to 16 gives that and leaves at least 16 spare bytes: 17 becomes 48.
    base = static_cast<uint8_t*>(std::aligned_alloc(16, (size_t(pitch) * rows + 31) & ~size_t(15)));
    for (int i = 0; i < pitch * rows; ++i) base[i] = uint8_t(i);
    size = size_t(pitch) * rows;
  }
  ~screen() { std::free(base); }
  bytes contents() const { return bytes(base, base + size); }
  size_t size;
};

C_rgb_conversion format_565() {
  C_rgb_conversion c;
  c.init(2, 0xF800, 0x07E0, 0x001F, 0, 0, nullptr);
  return c;
}

void draw(int member, int variant, const span_args& a) { rle_span[member - 1][variant](a); }

// ---------------------------------------------------------------- table of rows

struct span_case {
  const char* name;
  int member, variant, op;
  // In a row, 0 ends it, 1 to 127 is followed by that many literal pixels, and from 128 up the
  // code less 127 is a skip. {129, 1, 0xB1, 128, 1, 0xB2, 0} skips two, draws one, skips one and
  // draws one.
  std::vector<bytes> rows;
  // left_skip counts pixels cut from the front of a row, width the pixels drawn after that. Cases
  // without right clipping pass a width of 0 and still draw to the end of the row.
  int left_skip, width;
  bytes screen_before;   // empty: each byte its offset
  bytes expect;          // the whole screen afterwards
  int screen_width;      // in pixels
};

bytes glass8_table() {
  bytes t(65536);
  for (int s = 0; s < 256; ++s)
    for (int d = 0; d < 256; ++d) t[s * 256 + d] = uint8_t(s ^ d);
  return t;
}

bytes remap_table() {
  bytes t(256);
  for (int i = 0; i < 256; ++i) t[i] = uint8_t(i + 100);
  return t;
}

// Row 0 of every screen below is bytes 0..n-1, row 1 follows on.
const span_case span_cases[] = {
    {"EmptyFirstRowThenTheNextRowOnePitchLower", 1, clip_none, span_copy, {{0}, {2, 0xA1, 0xA2, 0}}, 0, 0, {},
     {0, 1, 2, 3, 0xA1, 0xA2, 6, 7}, 4},
    {"SkipsAdvanceTheDestination", 1, clip_none, span_copy, {{129, 1, 0xB1, 128, 1, 0xB2, 0}}, 0, 0, {},
     {0, 1, 0xB1, 3, 0xB2, 5}, 6},
    {"LeftSkipThreeOverASkipOfTwoAndARunOfFour", 1, clip_left, span_copy, {{129, 4, 0xC1, 0xC2, 0xC3, 0xC4, 0}}, 3,
     0, {}, {0xC2, 0xC3, 0xC4, 3, 4, 5}, 6},
    {"LeftSkipInsideASkipStartsAtTheOverlap", 1, clip_left, span_copy, {{131, 2, 0xC1, 0xC2, 0}}, 2, 0, {},
     {0, 1, 0xC1, 0xC2, 4, 5}, 6},
    {"WidthTwoOverARunOfFiveEndsTheRow", 1, clip_right, span_copy, {{5, 1, 2, 3, 4, 5, 1, 9, 0}}, 0, 2, {},
     {1, 2, 2, 3, 4, 5, 6, 7}, 8},
    {"BothClipsCutOneRun", 1, clip_both, span_copy, {{129, 5, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0}}, 3, 2, {},
     {0xD2, 0xD3, 2, 3, 4, 5, 6, 7}, 8},
    {"RemapThroughTheTable", 1, clip_none, span_remap, {{3, 0, 1, 2, 0}}, 0, 0, {}, {100, 101, 102, 3}, 4},
    {"GlassOnEightBitsMixesSpriteAndScreen", 1, clip_none, span_glass, {{2, 0xF0, 0x0F, 0}}, 0, 0, {0x11, 0x22, 0x33},
     {0xE1, 0x2D, 0x33}, 3},
    {"HalfDrawsACheckerboardAlternatingByRow", 1, clip_none, span_half, {{4, 9, 9, 9, 9, 0}, {4, 9, 9, 9, 9, 0}}, 0,
     0, {}, {9, 1, 9, 3, 4, 9, 6, 9}, 4},
    {"HalfKeepsItsPhaseOverAnEmptyRow", 1, clip_none, span_half, {{4, 9, 9, 9, 9, 0}, {0}, {4, 9, 9, 9, 9, 0}}, 0, 0,
     {}, {9, 1, 9, 3, 4, 5, 6, 7, 9, 9, 9, 11}, 4},
    {"SixteenBitCopy", 2, clip_left, span_copy, {{3, 1, 2, 3, 4, 5, 6, 0}}, 1, 0, {}, {3, 4, 5, 6, 4, 5}, 3},
    // 5-6-5: (0xF81F + 0x07E0) per channel: red (31+0)/2, green (0+63)/2, blue (31+0)/2.
    {"SixteenBitHalfAveragesEachChannel", 2, clip_none, span_half, {{1, 0x1F, 0xF8, 0}}, 0, 0, {0xE0, 0x07},
     {0xEF, 0x7B}, 1},
    {"TwentyFourBitHalfAveragesEachByte", 3, clip_none, span_half, {{1, 10, 20, 255, 0}}, 0, 0, {20, 41, 0},
     {15, 30, 127}, 1},
    {"ThirtyTwoBitHalfKeepsTheFourthByte", 4, clip_none, span_half, {{1, 10, 20, 30, 40, 0}}, 0, 0, {2, 4, 6, 8},
     {6, 12, 18, 8}, 1},
    {"ThirtyTwoBitCopyRightClipped", 4, clip_right, span_copy, {{2, 1, 2, 3, 4, 5, 6, 7, 8, 0}}, 0, 1, {},
     {1, 2, 3, 4, 4, 5, 6, 7}, 2},
    // Every table row inverts: black becomes white and white black.
    {"GlassOnSixteenBitsGoesChannelByChannel", 5, clip_none, span_glass, {{2, 7, 7, 0}}, 0, 0, {0, 0, 0xFF, 0xFF},
     {0xFF, 0xFF, 0, 0}, 2},
    {"GlassOnTwentyFourBitsKeepsAnIdentityRow", 6, clip_none, span_glass, {{1, 1, 1, 9, 0}}, 0, 0, {},
     {0, 1, 2, 0xFC, 0xFB, 0xFA}, 2},
    {"GlassOnThirtyTwoBitsKeepsTheFourthByte", 7, clip_none, span_glass, {{1, 9, 0}}, 0, 0, {1, 2, 3, 4},
     {0xFE, 0xFD, 0xFC, 4}, 1},
    {"LightOnSixteenBits", 5, clip_none, span_light, {{1, 0x41, 0}}, 0, 0, {0x34, 0x12}, {0x10, 0x06}, 1},
};

class SpanRows : public ::testing::TestWithParam<span_case> {};

TEST_P(SpanRows, DrawWhatTheCodesSay) {
  const span_case& c = GetParam();
  const int bpp = screen_bpp(c.member);
  const int rows = int(c.rows.size());
  screen s(c.screen_width, rows, bpp);
  for (size_t i = 0; i < c.screen_before.size(); ++i) s.base[i] = c.screen_before[i];
  const bytes block = block_of(c.rows);
  const bytes glass8 = glass8_table(), remap = remap_table();
  bytes invert(65536), identity_v1(65536), light(64 * 1024);
  for (int v = 0; v < 256; ++v)
    for (int d = 0; d < 256; ++d) {
      invert[v * 256 + d] = uint8_t(255 - d);
      // Row 1 maps a value to itself and the other rows invert it, so a sprite pixel of 1 leaves
      // the screen alone while a 9 turns 3, 4, 5 into 0xFC, 0xFB, 0xFA.
      identity_v1[v * 256 + d] = uint8_t(v == 1 ? d : 255 - d);
    }
  uint8_t* l1 = light.data() + 1024;
  // The light case has sprite 0x41 over screen pixel 0x1234. The low byte 0x34 finds 0x00F0, and
  // the high byte 0x12 finds 0x20 and 0x05, read as 0x0520. The sum 0x0610 needs the carry out of
  // the low byte and gives the expected bytes 0x10, 0x06.
  l1[0x34] = 0xF0, l1[512 + 0x12] = 0x20, l1[256 + 0x12] = 0x05;
  const C_rgb_conversion f565 = format_565();
  uint8_t phase = 0;
  span_args a;
  a.op = c.op;
  a.row = block.data();
  a.block = block.data();
  a.dest = s.base;
  a.rows = rows;
  a.pitch = s.pitch;
  a.left_skip = c.left_skip;
  a.width = c.width;
  a.format = &f565;
  switch (c.op) {
    case span_remap: a.param = remap.data(); break;
    case span_glass: a.param = c.member == 1 ? glass8.data() : c.member == 5 || c.member == 7 ? invert.data()
                                                                                               : identity_v1.data();
      break;
    case span_light: a.param = light.data(); break;
    // The half operation keeps its row phase in this byte, starting from 0. Row 0 then draws
    // columns 0 and 2 and row 1 columns 1 and 3; an empty row advances it too.
    case span_half: a.param = &phase; break;
  }
  draw(c.member, c.variant, a);
  EXPECT_EQ(s.contents(), c.expect);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpanRows, ::testing::ValuesIn(span_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- members and operations

TEST(SpanMembers, EachPairOfDepthsHasItsMember) {
  const int expect[5][5] = {// screen 0..4 bytes for sprite 0..4
                            {0, 0, 0, 0, 0}, {0, 1, 5, 6, 7}, {0, 0, 2, 0, 0}, {0, 0, 0, 3, 0}, {0, 0, 0, 0, 4}};
  for (int sprite = 0; sprite <= 4; ++sprite)
    for (int scr = 0; scr <= 4; ++scr) EXPECT_EQ(span_member(sprite, scr), expect[sprite][scr]) << sprite << scr;
}

TEST(SpanMembers, AnOperationAMemberLacksLeavesTheScreenAsItWas) {
  const bytes table(65536, 0x55);
  const C_rgb_conversion f565 = format_565();
  int lacking = 0;
  for (int member = 1; member <= 7; ++member)
    for (int op = span_copy; op <= span_half; ++op) {
      if (span_has(member, op)) continue;
      ++lacking;
      for (int variant = clip_none; variant <= clip_both; ++variant) {
        SCOPED_TRACE(std::to_string(member) + " " + std::to_string(op) + " " + std::to_string(variant));
        // Two literal pixels, then a skip of 3 and one more pixel.
        const int bpp = sprite_bpp(member);
        bytes first{2}, second{130, 1};
        // The screen has at most 64 bytes, holding 0 to 63. Pixels from 0x60 and 0x70 and table
        // entries of 0x55 lie above that, so a pixel drawn by mistake would show in the
        // comparison.
        for (int i = 0; i < 2 * bpp; ++i) first.push_back(uint8_t(0x60 + i));
        for (int i = 0; i < bpp; ++i) second.push_back(uint8_t(0x70 + i));
        first.push_back(0), second.push_back(0);
        const bytes block = block_of({first, second});
        screen s(8, 2, screen_bpp(member));
        const bytes before = s.contents();
        uint8_t phase = 0;
        // The parameter is set whatever the operation, so an unchanged screen cannot be put down
        // to a missing table. A left cut of 1 and a width of 4 still leave opaque pixels in both
        // rows.
        span_args a{op, block.data(), block.data(), s.base, 2, s.pitch, op == span_half ? &phase : table.data(),
                    variant & clip_left ? 1 : 0, variant & clip_right ? 4 : 8, &f565};
        draw(member, variant, a);
        EXPECT_EQ(s.contents(), before);
      }
    }
  // Five operations for seven members make 35 pairs, of which 14 exist: four for member 1, two
  // each for 2 to 5, one each for 6 and 7. The loop must meet the other 21.
  EXPECT_EQ(lacking, 7 * 5 - (4 + 2 + 2 + 2 + 2 + 1 + 1));
}

// ---------------------------------------------------------------- clipped equals cropped

// Random rows of `width` pixels (about half transparent) packed into a
// validated block.
bytes random_block(std::mt19937& rng, int width, int height, int bpp) {
  bytes pixels(size_t(width) * height * bpp);
  for (size_t px = 0; px < pixels.size() / bpp; ++px) {
    const bool opaque = rng() % 2 != 0;
    // A pixel whose bytes are all 0 is transparent, so opaque bytes are drawn from 1 to 255.
    for (int i = 0; i < bpp; ++i) pixels[px * bpp + i] = opaque ? uint8_t(1 + rng() % 255) : 0;
  }
  uint8_t* out = nullptr;
  size_t size = 0;
  if (!common::rle_pack(pixels.data(), width, height, size_t(width) * bpp, bpp, &out, &size)) return {};
  bytes b(out, out + size);
  std::free(out);
  return b;
}

TEST(SpanClipping, EachVariantDrawsTheFullDecodeCropped) {
  std::mt19937 rng(21);
  for (int member = 1; member <= 4; ++member) {
    const int bpp = member;
    for (int trial = 0; trial < 40; ++trial) {
      const int width = 1 + int(rng() % 300), height = 1 + int(rng() % 4);
      const bytes block = random_block(rng, width, height, bpp);
      ASSERT_FALSE(block.empty());
      ASSERT_TRUE(common::rle_validate(block.data(), block.size(), width, height, bpp));
      screen full(width, height, bpp);
      draw(member, clip_none, {span_copy, block.data(), block.data(), full.base, height, full.pitch, nullptr, 0, 0,
                               nullptr});
      const int skip = int(rng() % width);
      const int visible = 1 + int(rng() % (width - skip));
      for (int variant = clip_left; variant <= clip_both; ++variant) {
        SCOPED_TRACE(std::to_string(member) + " " + std::to_string(trial) + " " + std::to_string(variant));
        const int s0 = variant & clip_left ? skip : 0;
        const int vis = variant & clip_right ? visible : width - s0;
        screen part(vis, height, bpp);
        draw(member, variant,
             {span_copy, block.data(), block.data(), part.base, height, part.pitch, nullptr, s0, vis, nullptr});
        // Where the full decode drew a pixel the part must hold it; where it
        // did not, the part's byte is as it was.
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < vis * bpp; ++x) {
            const uint8_t fresh = full.base[y * full.pitch + s0 * bpp + x];
            // The byte the constructor put at this place, worked out from the full screen's pitch
            // and not the part's, and wrapped at 256.
            const uint8_t blank = uint8_t(y * full.pitch + s0 * bpp + x);
            if (fresh == blank) continue;   // not drawn (or drawn with its own offset)
            ASSERT_EQ(part.base[y * part.pitch + x], fresh) << "at " << x / bpp << "," << y;
          }
      }
    }
  }
}

}  // namespace
