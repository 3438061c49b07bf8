/*
 * Tests the run-length sprite format from packing to drawing: rle_pack() builds a block,
 * rle_validate() checks it, and the walker, the zoom sampler and the extent functions read it. A
 * block starts with a 4-byte offset per row, and each row is a list of codes. A code of 1 to 127
 * is followed by that many pixels, a code from 0x80 up skips code - 127 transparent columns, and 0
 * ends the row. The walker is not given the block's size, so blocks from the packer are validated
 * before decode() walks them.
 */
#include "common/rle.h"

#include "fixtures/sman_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// Owns the buffer that rle_pack() hands out, which is released with std::free. Use a new one for
// each pack() and do not copy the struct, as both copies would free the same buffer; copy() gives
// independent bytes.
struct packed {
  uint8_t* data = nullptr;
  size_t size = 0;
  ~packed() { std::free(data); }
  bytes copy() const { return bytes(data, data + size); }
};

bool pack(const bytes& px, int w, int h, packed& out, int bpp = 1) {
  return common::rle_pack(px.data(), w, h, static_cast<size_t>(w) * bpp, bpp, &out.data, &out.size);
}


// Decodes a validated 8-bit block to raw pixels through the clipped walker.
bytes decode(const bytes& block, int w, const common::sprite_clip& c) {
  // Columns the walker skips are never reported, so they keep the 0 set here, which is also the
  // transparent value. The row callback comes before the spans of its row, so row says where they
  // belong.
  bytes out(static_cast<size_t>(c.width) * c.height, 0);
  int row = 0;
  common::rle_walk(
      block.data(), w, 1, c, [&](int r) { row = r; },
      [&](int dx, const uint8_t* p, int n) {
        // These checks guard the write into out. A failed one leaves this lambda only, and the
        // walk goes on with the next span.
        ASSERT_GE(dx, 0);
        ASSERT_LE(dx + n, c.width);
        for (int i = 0; i < n; ++i) out[static_cast<size_t>(row) * c.width + dx + i] = p[i];
      });
  return out;
}

// Alternates transparent and opaque runs of 0 to 140 pixels, so some exceed the limit of a single
// code. A run of 0 joins its two neighbours into a longer one. Opaque colours start at 1 because 0
// means transparent.
bytes random_sprite(std::mt19937& rng, int w, int h) {
  bytes px(static_cast<size_t>(w) * h);
  std::uniform_int_distribution<int> run(0, 140), colour(1, 255);
  size_t i = 0;
  bool opaque = false;
  while (i < px.size()) {
    const int n = run(rng);
    for (int k = 0; k < n && i < px.size(); ++k) px[i++] = opaque ? static_cast<uint8_t>(colour(rng)) : 0;
    opaque = !opaque;
  }
  return px;
}

TEST(RlePack, LongRunsSplitAtTheirLimits) {
  bytes row(500, 0);
  for (int x = 200; x < 500; ++x) row[x] = 7;
  packed p;
  ASSERT_TRUE(pack(row, 500, 1, p));
  const bytes block = p.copy();
  EXPECT_EQ(common::rle_row_offset(block.data(), 0), 4u);
  bytes codes;
  for (size_t i = 4; i < block.size();) {
    const uint8_t c = block[i];
    codes.push_back(c);
    // A literal code is followed by its pixels, one byte each here; skip codes and the end code
    // stand alone.
    i += 1 + (c >= 1 && c <= 127 ? c : 0);
  }
  // The 200 transparent columns become 0xFF (255 - 127 = 128) and 0xC7 (199 - 127 = 72). The 300
  // opaque ones become 127 + 127 + 46.
  EXPECT_EQ(codes, (bytes{0xFF, 0xC7, 127, 127, 46, 0}));
  EXPECT_TRUE(common::rle_validate(block.data(), block.size(), 500, 1, 1));
}

TEST(RlePack, TransparentAreaGivesEmptyRows) {
  packed p;
  ASSERT_TRUE(pack(bytes(3 * 4, 0), 3, 4, p));
  // Four offsets take 16 bytes, and each row is just its end code, because transparent pixels at
  // the end of a row get no skip code.
  ASSERT_EQ(p.size, 4u * 4 + 4);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(common::rle_row_offset(p.data, r), 16u + r);
    EXPECT_EQ(p.data[16 + r], 0);
  }
}

TEST(RlePack, EmptyAreaIsRefused) {
  packed p;
  EXPECT_FALSE(pack(bytes{}, 0, 5, p));
  EXPECT_FALSE(pack(bytes{}, 5, 0, p));
  EXPECT_EQ(p.data, nullptr);
}

// 254 pairs of (transparent, opaque) and then 254 opaque pixels use far more
// than the first allocation's safety margin within one row.
TEST(RlePack, WorstCaseRowRoundTrips) {
  bytes row;
  for (int i = 0; i < 254; ++i) {
    row.push_back(0);
    row.push_back(static_cast<uint8_t>(1 + i % 200));
  }
  // These join the last pair's opaque pixel to make 255, split as 127, 127 and 1. The row then
  // needs 254 skip codes, 253 single pixels of 2 bytes, 258 bytes for the long run and an end
  // code: 1019 bytes for 762 pixels.
  for (int i = 0; i < 254; ++i) row.push_back(static_cast<uint8_t>(9 + i % 100));
  ASSERT_EQ(row.size(), 762u);
  for (int rows : {1, 3}) {
    bytes px;
    for (int r = 0; r < rows; ++r) px.insert(px.end(), row.begin(), row.end());
    packed p;
    ASSERT_TRUE(pack(px, 762, rows, p));
    const bytes block = p.copy();
    ASSERT_TRUE(common::rle_validate(block.data(), block.size(), 762, rows, 1));
    EXPECT_EQ(block.size(), common::rle_size(block.data(), rows, 1));
    EXPECT_EQ(decode(block, 762, common::clip_image(0, 0, 762, rows, 0, 0, 762, rows)), px);
  }
}

TEST(RlePack, MatchesThePlainEncoderAndDeeperPixelsPackByValue) {
  std::mt19937 rng(5);
  for (int t = 0; t < 20; ++t) {
    const int w = 1 + static_cast<int>(rng() % 300), h = 1 + static_cast<int>(rng() % 8);
    const bytes px = random_sprite(rng, w, h);
    packed p;
    ASSERT_TRUE(pack(px, w, h, p));
    EXPECT_EQ(p.copy(), fixtures::rle_encode(px.data(), w, h));
  }
  // At 2 bytes per pixel 0x0100 is opaque: only all-zero pixels are skipped.
  const bytes px16 = {0, 0, 0, 1, 0, 0, 5, 0};
  packed p;
  ASSERT_TRUE(pack(px16, 4, 1, p, 2));
  // The count is in pixels, not bytes: 0x80 skips one pixel, 1 announces one pixel, and its two
  // bytes 0, 1 follow.
  EXPECT_EQ(p.copy(), (bytes{4, 0, 0, 0, 0x80, 1, 0, 1, 0x80, 1, 5, 0, 0}));
}

TEST(RleValidate, RefusesEveryUnsafeBlock) {
  // Two rows of width 4: "2 px px 0" and "skip 2, 1 px, 0".
  const bytes good = {8, 0, 0, 0, 12, 0, 0, 0, 2, 1, 2, 0, 0x81, 1, 3, 0};
  ASSERT_TRUE(common::rle_validate(good.data(), good.size(), 4, 2, 1));
  // The second row skips 2 columns and draws 1, so it reaches column 3 and cannot fit a width of
  // 2.
  EXPECT_FALSE(common::rle_validate(good.data(), good.size(), 2, 2, 1)) << "rows wider than 2";
  // A nonzero cut shortens the block to that size; otherwise the byte at `at` is replaced. For
  // example, 0x83 at 12 skips 4 columns, and the pixel after it falls outside the width of 4.
  struct bad_case {
    const char* name;
    size_t at;
    uint8_t value;
    size_t cut;
  } cases[] = {
      {"row offset inside the table", 0, 4, 0},
      {"row offset past the end", 4, 16, 0},
      {"literal past the end", 12, 5, 0},
      {"skip past the width", 12, 0x83, 0},
      {"row without an end code", 0, 0, 15},
      {"table cut short", 0, 0, 6},
  };
  for (const bad_case& c : cases) {
    bytes b = good;
    if (c.cut) {
      b.resize(c.cut);
    } else {
      b[c.at] = c.value;
    }
    EXPECT_FALSE(common::rle_validate(b.data(), b.size(), 4, 2, 1)) << c.name;
  }
  EXPECT_TRUE(common::rle_validate(nullptr, 0, 0, 0, 1)) << "no rows";
}

// Every clipping variant of the walker against the raw pixels.
TEST(RleWalk, EveryClipMatchesTheRawPixels) {
  std::mt19937 rng(11);
  for (int t = 0; t < 12; ++t) {
    const int w = 1 + static_cast<int>(rng() % 200), h = 1 + static_cast<int>(rng() % 6);
    const bytes px = random_sprite(rng, w, h);
    const bytes block = fixtures::rle_encode(px.data(), w, h);
    ASSERT_TRUE(common::rle_validate(block.data(), block.size(), w, h, 1));
    for (int skip = 0; skip < w; skip += 1 + w / 9) {
      for (int vis = 1; skip + vis <= w; vis += 1 + w / 7) {
        // Placing the image at -skip cuts that many columns on the left, and the window's right
        // edge at vis cuts the rest. The loop keeps skip + vis within w, so the visible width is
        // exactly vis.
        const auto c = common::clip_image(-skip, 0, w, h, 0, 0, vis, h);
        ASSERT_EQ(c.skip_x, skip);
        ASSERT_EQ(c.width, vis);
        bytes want;
        for (int r = 0; r < h; ++r)
          for (int x = skip; x < skip + vis; ++x) want.push_back(px[static_cast<size_t>(r) * w + x]);
        ASSERT_EQ(decode(block, w, c), want) << "w " << w << " skip " << skip << " vis " << vis;
      }
    }
  }
}

// Every run length a block can hold at any depth (127 pixels of 4 bytes),
// at every alignment of source and destination: the run's bytes arrive, and
// nothing before or after it is touched.
TEST(RleCopy, CopiesEveryLengthAtEveryAlignmentAndNothingMore) {
  bytes src(600);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7 + 1);
  for (size_t n = 0; n <= 127 * 4; ++n)
    for (size_t s_off = 0; s_off < 8; ++s_off)
      for (size_t d_off = 0; d_off < 8; d_off += 3) {
        // The run starts at 8 + d_off, at most 14, which leaves at least 8 guard bytes before it
        // and 18 after it.
        bytes dst(n + 32, 0xEE);
        common::rle_copy(dst.data() + 8 + d_off, src.data() + s_off, n);
        for (size_t i = 0; i < dst.size(); ++i) {
          const bool inside = i >= 8 + d_off && i < 8 + d_off + n;
          ASSERT_EQ(dst[i], inside ? src[s_off + i - 8 - d_off] : 0xEE) << "n " << n << " at " << i;
        }
      }
}

TEST(RleWalk, LeftClipInsideASkipRunPlacesTheNextLiteral) {
  // skip 10, then 3 pixels; clipped 4 columns into the skip.
  const bytes block = {4, 0, 0, 0, 0x89, 3, 7, 8, 9, 0};
  const auto c = common::clip_image(-4, 0, 13, 1, 0, 0, 100, 1);
  // Of the 10 skipped columns 4 are clipped away, so the literal starts at column 10 - 4 = 6 of
  // the output.
  EXPECT_EQ(decode(block, 13, c), (bytes{0, 0, 0, 0, 0, 0, 7, 8, 9}));
}

TEST(ClipImage, ClipsOnEverySide) {
  struct clip_case {
    int left, top, w, h;
    common::sprite_clip want;
  } cases[] = {
      {10, 10, 5, 5, {10, 10, 0, 0, 5, 5}},
      {-2, -3, 5, 5, {0, 0, 2, 3, 3, 2}},
      {98, 48, 5, 5, {98, 48, 0, 0, 2, 2}},
      {100, 10, 5, 5, {100, 10, 0, 0, 0, 0}},
      {-5, 10, 5, 5, {0, 10, 5, 0, 0, 0}},
  };
  for (const clip_case& c : cases) {
    const auto got = common::clip_image(c.left, c.top, c.w, c.h, 0, 0, 100, 50);
    EXPECT_EQ(got.empty(), c.want.width == 0);
    // For an empty clip the emptiness alone is compared, so the other wanted values of those cases
    // are not checked.
    if (got.empty()) continue;
    EXPECT_EQ(got.x, c.want.x);
    EXPECT_EQ(got.y, c.want.y);
    EXPECT_EQ(got.skip_x, c.want.skip_x);
    EXPECT_EQ(got.skip_y, c.want.skip_y);
    EXPECT_EQ(got.width, c.want.width);
    EXPECT_EQ(got.height, c.want.height);
  }
}

TEST(RleExtent, RowsMeasureTheirOpaquePixels) {
  // Rows: "skip 2, 3 px", "empty", "skip 1, 1 px, skip 2, 1 px".
  const bytes px = {0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 5, 0};
  const bytes block = fixtures::rle_encode(px.data(), 6, 3);
  struct row_case {
    // right is one past the last opaque column. An empty row gives left = width and right = 0,
    // which changes nothing when extents are merged by minimum and maximum.
    int left, right;
  } want[] = {{2, 5}, {6, 0}, {1, 5}};
  for (int r = 0; r < 3; ++r) {
    const auto e = common::rle_row_extent(common::rle_row(block.data(), r), 6, 1);
    const auto raw = common::raw_row_extent(px.data() + 6 * r, 6, 1);
    EXPECT_EQ(e.left, want[r].left);
    EXPECT_EQ(e.right, want[r].right);
    EXPECT_EQ(raw.left, want[r].left);
    EXPECT_EQ(raw.right, want[r].right);
  }
  EXPECT_EQ(common::rle_size(block.data(), 3, 1), block.size());
}

TEST(RleZoomRow, SamplesTheCodesAtAnyStep) {
  // 2 px (1, 2), skip 2, 2 px (3, 4): columns 0..5 = 1 2 . . 3 4.
  const bytes codes = {2, 1, 2, 0x81, 2, 3, 4, 0};
  // pos and step are 16.16 fixed point, so 0x10000 is one source column per output pixel. Step
  // 0x20000 reads columns 0, 2 and 4, giving 1, transparent, 3. Transparent samples keep the 0 in
  // out.
  auto sample = [&](uint32_t pos, uint32_t step, int visible) {
    bytes out(visible, 0);
    common::rle_zoom_row(codes.data(), 1, pos, step, visible, [&](int i, const uint8_t* p) { out[i] = *p; });
    return out;
  };
  EXPECT_EQ(sample(0, 0x10000, 6), (bytes{1, 2, 0, 0, 3, 4}));
  EXPECT_EQ(sample(0, 0x8000, 12), (bytes{1, 1, 2, 2, 0, 0, 0, 0, 3, 3, 4, 4}));
  EXPECT_EQ(sample(0, 0x20000, 3), (bytes{1, 0, 3}));
  EXPECT_EQ(sample(3 << 16, 0x10000, 2), (bytes{0, 3})) << "starting inside the skip";
  EXPECT_EQ(sample(0, 0x10000, 3), (bytes{1, 2, 0})) << "cut on the right";
}

}  // namespace
