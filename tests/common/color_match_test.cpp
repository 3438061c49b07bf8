/*
 * Checks two ways of matching a colour to a 256-entry palette against plain searches that try
 * every entry. nearest_color and make_remap are measured by squared distance, sort_palette with
 * nearest_sorted by the sum of absolute differences, so each group has its own helper. Random
 * palettes with fixed seeds look for wrong distances, while small hand-made ones pin which entry
 * wins a tie. A palette is 768 bytes, so entry e starts at byte 3 * e.
 */
#include "common/color_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

namespace {

using palette = std::vector<uint8_t>;

// With 4 levels a component is 0, 85, 170 or 255. levels must be at least 2, because the scaling
// divides by levels - 1.
palette random_palette(std::mt19937& gen, int levels) {
  // Few levels per component make equal distances common.
  std::uniform_int_distribution<int> c(0, levels - 1);
  palette p(768);
  for (auto& v : p) v = static_cast<uint8_t>(c(gen) * 255 / (levels - 1));
  return p;
}

uint32_t dist(const palette& p, int e, int r, int g, int b) {
  return uint32_t((p[3 * e] - r) * (p[3 * e] - r) + (p[3 * e + 1] - g) * (p[3 * e + 1] - g) +
                  (p[3 * e + 2] - b) * (p[3 * e + 2] - b));
}

// The strict comparison keeps the lowest index among equals, the tie rule expected of
// nearest_color. An empty range gives first here but 0 from nearest_color, so the two can be
// compared on non-empty ranges only.
int brute_nearest(const palette& p, int first, int count, int r, int g, int b) {
  int best = first;
  for (int i = first; i < first + count; ++i)
    if (dist(p, i, r, g, b) < dist(p, best, r, g, b)) best = i;
  return best;
}

TEST(NearestColor, MatchesBruteForceOverRandomPalettes) {
  std::mt19937 gen(11);
  struct range { int first, count; } ranges[] = {{0, 256}, {1, 254}, {10, 236}, {200, 1}};
  for (int trial = 0; trial < 40; ++trial) {
    palette p = random_palette(gen, trial % 2 ? 4 : 256);
    for (auto rg : ranges) {
      for (int q = 0; q < 50; ++q) {
        int r = gen() % 256, g = gen() % 256, b = gen() % 256;
        ASSERT_EQ(common::nearest_color(p.data(), rg.first, rg.count, r, g, b),
                  brute_nearest(p, rg.first, rg.count, r, g, b));
      }
    }
  }
}

TEST(NearestColor, TiesFarColoursAndEmptyRange) {
  palette p(768, 0);
  p[3 * 5] = p[3 * 9] = 200;   // two identical entries
  EXPECT_EQ(common::nearest_color(p.data(), 1, 255, 200, 0, 0), 5);
  // Every entry is further than 65536 from white: still the nearest one.
  palette dark(768, 0);
  // Entry 77 is 255² + 255² + 215² = 176275 away from white, the black entries 195075.
  dark[3 * 77 + 2] = 40;
  EXPECT_EQ(common::nearest_color(dark.data(), 0, 256, 255, 255, 255), 77);
  // An empty range gives 0, not its first entry 40.
  EXPECT_EQ(common::nearest_color(p.data(), 40, 0, 1, 2, 3), 0);
  // Counts past the palette's end stop at entry 255, whatever their size.
  EXPECT_EQ(common::nearest_color(p.data(), 9, 0x7FFFFFFF, 200, 0, 0), 9);
  EXPECT_EQ(common::nearest_color(p.data(), -5, 8, 200, 0, 0), 0);
}

TEST(MakeRemap, EveryEntryIsAtMinimumDistance) {
  std::mt19937 gen(3);
  for (int trial = 0; trial < 60; ++trial) {
    palette target = random_palette(gen, trial % 3 ? 5 : 256);
    palette source = random_palette(gen, 256);
    const int first = trial % 2 ? 10 : 1, count = trial % 2 ? 236 : 254;
    uint8_t table[256];
    common::make_remap(target.data(), first, count, source.data(), table, nullptr, 1);
    EXPECT_EQ(table[0], 0);
    for (int p = 1; p < 256; ++p) {
      int r = source[3 * p], g = source[3 * p + 1], b = source[3 * p + 2];
      ASSERT_GE(table[p], first);
      ASSERT_LT(table[p], first + count);
      int want = brute_nearest(target, first, count, r, g, b);
      // Distances are compared, not indexes: make_remap settles ties by lower red first and
      // brute_nearest by index alone, so they may name different entries that are equally near.
      ASSERT_EQ(dist(target, table[p], r, g, b), dist(target, want, r, g, b)) << "p=" << p;
    }
  }
}

TEST(MakeRemap, TiesGoToLowerRedThenLowerIndex) {
  palette target(768, 0), source(768, 0);
  // Entries 3 and 4 are both 10 away from source colour 1 (red 100).
  target[3 * 3] = 110;
  // Index order alone would pick entry 3. The lower red rules it out, and entry 4 then beats entry
  // 6 by index. The other entries get blue 255, which puts them 75025 away against 100.
  target[3 * 4] = 90;
  target[3 * 6] = 90;   // same red as entry 4, higher index
  for (int e = 0; e < 256; ++e)
    if (e != 3 && e != 4 && e != 6) target[3 * e + 2] = 255;
  source[3] = 100;
  uint8_t table[256];
  common::make_remap(target.data(), 0, 256, source.data(), table, nullptr, 1);
  EXPECT_EQ(table[1], 4);
}

TEST(MakeRemap, FromEntryZeroTransformAndEmptyRange) {
  palette target(768, 0), source(768, 0);
  target[3 * 1 + 0] = 0;        // entry 1 black
  for (int e = 2; e < 256; ++e) target[3 * e] = 255;
  uint8_t table[256];
  // The last argument is the first source colour to match; the 1 passed elsewhere leaves table[0]
  // at 0. The range starts at 1, so black goes to entry 1 although target entry 0 is black too.
  common::make_remap(target.data(), 1, 255, source.data(), table, nullptr, 0);
  EXPECT_EQ(table[0], 1);   // colour 0 is matched too

  // A transform that whitens everything, with a result out of range.
  common::make_remap(target.data(), 1, 255, source.data(), table,
                     [](int& r, int& g, int& b) { r = 400; g = 0; b = -5; }, 1);
  // Entries 2 to 255 share red 255 and tie, so the lowest index wins.
  for (int p = 1; p < 256; ++p) ASSERT_EQ(table[p], 2) << p;

  // The filler 9 shows that an empty range still writes the whole table.
  std::fill(std::begin(table), std::end(table), uint8_t{9});
  common::make_remap(target.data(), 50, 0, source.data(), table, nullptr, 1);
  for (int p = 0; p < 256; ++p) ASSERT_EQ(table[p], 0);
}

}  // namespace

namespace {

// This measure can rank entries differently from dist: offsets (3, 3, 3) and (0, 0, 7) give 9
// against 7 here, but 27 against 49 there.
int l1(const palette& p, int e, int r, int g, int b) {
  return std::abs(p[3 * e] - r) + std::abs(p[3 * e + 1] - g) + std::abs(p[3 * e + 2] - b);
}

TEST(SortedPalette, NearestEntryIsAsNearAsAPlainSearchFinds) {
  std::mt19937 gen(23);
  for (int levels : {2, 3, 6, 256}) {
    const palette p = random_palette(gen, levels);
    common::sorted_palette s;
    common::sort_palette(p.data(), s);
    std::uniform_int_distribution<int> c(0, 255);
    for (int i = 0; i < 400; ++i) {
      const int r = c(gen), g = c(gen), b = c(gen);
      int best = l1(p, 0, r, g, b);
      for (int e = 1; e < 256; ++e) best = std::min(best, l1(p, e, r, g, b));
      ASSERT_EQ(l1(p, common::nearest_sorted(s, r, g, b), r, g, b), best)
          << "levels " << levels << " colour " << r << "," << g << "," << b;
    }
  }
}

TEST(SortedPalette, OrderGreenIndexAndTies) {
  palette p(768, 0);
  // Entry 5 and entry 9 are the same colour; entry 7 has the largest green.
  for (int e : {5, 9}) p[3 * e] = 10, p[3 * e + 1] = 100, p[3 * e + 2] = 20;
  p[3 * 7] = 0, p[3 * 7 + 1] = 200, p[3 * 7 + 2] = 0;
  common::sorted_palette s;
  // Sorting goes by green and keeps palette order among equals; element 3 of a sorted entry is its
  // palette index. green_index[g] is the first position whose green is at least g, so 100 leads to
  // 253 and 101 to 255.
  common::sort_palette(p.data(), s);
  // 253 black entries first in palette order, then 5 and 9, then 7.
  EXPECT_EQ(s.entries[0][3], 0);
  EXPECT_EQ(s.entries[253][3], 5);
  EXPECT_EQ(s.entries[254][3], 9);
  EXPECT_EQ(s.entries[255][3], 7);
  EXPECT_EQ(s.green_index[0], 0);
  EXPECT_EQ(s.green_index[1], 253);
  EXPECT_EQ(s.green_index[100], 253);
  EXPECT_EQ(s.green_index[101], 255);
  EXPECT_EQ(s.green_index[255], 255) << "above every green: the last entry";
  // Equal colours: the one found first, at the green index.
  EXPECT_EQ(common::nearest_sorted(s, 10, 100, 20), 5);
  EXPECT_EQ(common::nearest_sorted(s, 0, 255, 0), 7);
  EXPECT_EQ(common::nearest_sorted(s, 0, 0, 0), 0);
}

}  // namespace
