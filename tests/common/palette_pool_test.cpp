/*
 * Checks a pool that divides 256 entries among several palettes. pool_alloc gives a palette's
 * colours entries of their own, rewrites the palette to match and fills a table from old to new
 * index; pool_free gives the entries back under the same key. Each test starts with pool_reset.
 */
#include "common/palette_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Red is the entry's own number, so a colour can be recognised after it has moved. Entry 0 and
// those past non_black stay black.
std::vector<uint8_t> colours(int non_black, uint8_t tint) {
  std::vector<uint8_t> p(768, 0);
  for (int i = 0; i < non_black; ++i) {
    p[3 * (i + 1)] = uint8_t(i + 1);
    p[3 * (i + 1) + 1] = tint;
  }
  return p;
}

TEST(PalettePool, RewritesThePaletteInScreenOrder) {
  common::palette_pool pool;
  common::pool_reset(pool);
  auto pal = colours(100, 7);
  const auto original = pal;
  uint8_t table[256];
  ASSERT_TRUE(common::pool_alloc(pool, 0x1000, pal.data(), table, 10, 246));
  EXPECT_EQ(table[0], 0);
  for (int i = 1; i <= 100; ++i) {
    // Colours 1 to 100 go to entries 10 to 109.
    EXPECT_EQ(table[i], 9 + i);
    // Every colour reaches its new entry, even where it moved over colours
    // that were themselves still to move.
    EXPECT_EQ(pal[3 * table[i]], original[3 * i]) << i;
    EXPECT_EQ(pal[3 * table[i] + 1], 7);
    EXPECT_EQ(pool.colors[3 * table[i]], original[3 * i]);
    EXPECT_EQ(pool.usage[table[i]], 1);
  }
  EXPECT_EQ(pal[3 * 200], 0);
}

TEST(PalettePool, FailedAllocationLeavesThePoolUnchanged) {
  common::palette_pool pool;
  common::pool_reset(pool);
  // Both palettes hold the same colours, yet the second is refused: equal colours are not shared,
  // and 200 + 200 entries exceed 256.
  auto a = colours(200, 1), b = colours(200, 1);
  uint8_t ta[256], tb[256];
  ASSERT_TRUE(common::pool_alloc(pool, 1, a.data(), ta, 10, 246));
  common::palette_pool before = pool;
  EXPECT_FALSE(common::pool_alloc(pool, 2, b.data(), tb, 10, 246));
  EXPECT_EQ(0, memcmp(pool.usage, before.usage, 256));
  EXPECT_EQ(pool.owners[1], 0u);
  EXPECT_FALSE(common::pool_alloc(pool, 0, b.data(), tb, 10, 246));

  EXPECT_TRUE(common::pool_free(pool, 1, true));
  EXPECT_FALSE(common::pool_free(pool, 1, true));
  for (int e = 0; e < 256; ++e) ASSERT_EQ(pool.usage[e], 0);
  EXPECT_EQ(pool.colors[3 * ta[5]], 0);
}

TEST(PalettePool, SixteenSlotsAtMost) {
  common::palette_pool pool;
  common::pool_reset(pool);
  auto p = colours(1, 0);
  uint8_t t[256];
  for (uintptr_t k = 1; k <= 16; ++k) {
    // pool_alloc rewrites the palette it is given, so each call gets a fresh copy.
    auto c = p;
    ASSERT_TRUE(common::pool_alloc(pool, k, c.data(), t, 1, 255)) << k;
  }
  auto c = p;
  // The 16 palettes took one entry each, so there is room for another colour; it is the slots that
  // have run out.
  EXPECT_FALSE(common::pool_alloc(pool, 17, c.data(), t, 1, 255));
}

}  // namespace
