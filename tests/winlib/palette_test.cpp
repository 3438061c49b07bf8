/*
 * Checks winlib's palette code: the stack of palette ranges, fitting a palette into a window,
 * setting screen colours, and the pool that shares entries between owners. A palette is 768 bytes,
 * three for each of 256 entries. The set and get calls work within the current palette_range,
 * which is global, so tests push a range before such a call and pop it afterwards. A window leaves
 * entries 10 to 245 usable and a full screen 1 to 254, and most expected values follow from these
 * bounds.
 */
#include "winlib/palette.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/host/headless.h"
#include "tests/winlib/test_screen.h"

using namespace winlib;

namespace {

using palette = std::vector<uint8_t>;

// Entries whose colour differs between two palettes.
std::vector<int> changed(const palette& a, const palette& b) {
  std::vector<int> out;
  for (int e = 0; e < 256; ++e)
    if (memcmp(&a[3 * e], &b[3 * e], 3) != 0) out.push_back(e);
  return out;
}

std::vector<int> span(int first, int last) {
  // Both ends are included: span(10, 245) has 236 entries, and a last below first would give none.
  std::vector<int> v;
  for (int e = first; e <= last; ++e) v.push_back(e);
  return v;
}

TEST(PaletteRange, StackRestoresInOrderAndIgnoresExtraPops) {
  // Sets the base range that the pops below must come back to.
  set_palrange(1, 255);
  push_palrange(10, 20);
  push_palrange(0, 256);
  EXPECT_EQ(palette_range.first, 0);
  pop_palrange();
  EXPECT_EQ(palette_range.first, 10);
  EXPECT_EQ(palette_range.count, 20);
  pop_palrange();
  EXPECT_EQ(palette_range.first, 1);
  pop_palrange();   // empty: nothing
  EXPECT_EQ(palette_range.first, 1);
  EXPECT_EQ(palette_range.count, 255);
}

TEST(FitWindowPalette, MovesReservedColoursIntoBlackEntries) {
  // The 9s in dst make any byte that the call fails to write stand out.
  palette src(768, 0), dst(768, 9);
  for (int e = 10; e <= 245; ++e) src[3 * e] = uint8_t(e);
  src[3 * 12] = src[3 * 13] = 0;        // two black entries to move into
  // Entry 3 is marked in green and 250 in blue, so the checks can tell which colour landed where:
  // 3 goes to 12, 250 to 13, in rising order.
  src[3 * 3 + 1] = 33;                  // reserved, non-black
  src[3 * 250 + 2] = 250;
  src[3 * 251 + 2] = 251;               // one too many: dropped
  fit_window_palette(nullptr, dst.data(), src.data());
  EXPECT_EQ(dst[3 * 12 + 1], 33);
  EXPECT_EQ(dst[3 * 13 + 2], 250);
  for (int e : {0, 3, 9, 246, 250, 251, 255})
    EXPECT_EQ(dst[3 * e] | dst[3 * e + 1] | dst[3 * e + 2], 0) << e;
  EXPECT_EQ(dst[3 * 200], 200);
  // In place, with every window entry taken: the reserved colours are dropped.
  palette full(768, 77);
  // Source and target are the same buffer, so the reserved colours have to be read before their
  // entries are blacked.
  fit_window_palette(nullptr, full.data(), full.data());
  EXPECT_EQ(full[3 * 5], 0);
  EXPECT_EQ(full[3 * 100], 77);
}

class ScreenPalette : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
  }
  void TearDown() override { test_screen::close(); }

  palette screen() {
    palette p(768, 0);
    // getpal reads within the current range, so the full one is pushed to see all 256 entries
    // whatever the test has set.
    push_palrange(0, 256);
    getpal(p.data());
    pop_palrange();
    return p;
  }
};

TEST_F(ScreenPalette, SetpalChangesOnlyTheUsableEntries) {
  // want lists the entries that must change. In a window, first 5 and count 10 mean 5 to 14, of
  // which 10 to 14 are usable; moving the range up would have given 10 to 19.
  struct { bool full; int first, count; std::vector<int> want; } cases[] = {
      {false, 1, 255, span(10, 245)},
      {true, 1, 255, span(1, 254)},
      {true, 0, 256, span(1, 254)},
      // The range is intersected, not moved up to the first usable entry.
      {false, 5, 10, span(10, 14)},
      {false, 240, 16, span(240, 245)},
      {false, 250, 5, {}},
      {true, 100, 0, {}},
  };
  for (auto& c : cases) {
    c.full ? test_screen::open_full() : test_screen::open_window();
    push_palrange(0, 256);
    // Black everywhere first, so that a fill with 200 shows as a change in each entry it reaches.
    setpal_black();
    pop_palrange();
    const palette before = screen();
    push_palrange(c.first, c.count);
    setpal_fill(200);
    pop_palrange();
    EXPECT_EQ(changed(before, screen()), c.want) << c.full << " " << c.first << "+" << c.count;
    for (int e : c.want) EXPECT_EQ(kept_palette[3 * e], 200);
    test_screen::close();
  }
}

TEST_F(ScreenPalette, RefreshSetsTheKeptColoursAgain) {
  test_screen::open_full();
  setpal_white();
  test_screen::scribble_palette(7);   // the screen's palette changed behind the library
  // Nothing is passed in: the colours come from what setpal_white left in kept_palette, which the
  // scribble did not touch.
  setpal_refresh();
  EXPECT_EQ(screen()[3 * 100], 255);
  EXPECT_EQ(screen()[3 * 254 + 2], 255);
}

TEST_F(ScreenPalette, AWindowGainingTheFocusAgainGetsItsColoursBack) {
  test_screen::open_window();
  setpal_fill(90);
  test_screen::activate(false);
  test_screen::scribble_palette(7);   // another program used the palette meanwhile
  test_screen::activate(true);
  // Entries 10 and 245 are the first and last a window may use. No setpal_refresh is called;
  // activation alone restores them.
  EXPECT_EQ(screen()[3 * 10], 90);
  EXPECT_EQ(screen()[3 * 245 + 2], 90);
}

palette colours(int non_black, int seed) {
  palette p(768, 0);
  for (int i = 1; i <= non_black && i < 256; ++i) {
    // Red is the entry's own number, from 1 up, so none of these entries is black, while entry 0
    // stays black.
    p[3 * i] = uint8_t(i);
    p[3 * i + 1] = uint8_t(seed);
  }
  return p;
}

TEST_F(ScreenPalette, PoolInAWindowAndFullScreen) {
  struct { bool full; int usable, first; } cases[] = {{false, 236, 10}, {true, 254, 1}};
  for (auto c : cases) {
    c.full ? test_screen::open_full() : test_screen::open_window();
    // Owners b and c still hold entries when a pass ends; the reset gives the next pass an empty
    // pool.
    palette_pool_reset();
    int owner_a = 0, owner_b = 0, owner_c = 0;
    // Leaves exactly 100 entries free: 136 of 236 are taken in a window, 154 of 254 in full
    // screen.
    const int first_take = c.usable - 100;
    palette a = colours(first_take, 1), b = colours(150, 1), same = a;
    uint8_t ta[256], tb[256];
    ASSERT_EQ(palette_pool_alloc(uintptr_t(&owner_a), a.data(), ta), 1);
    // The table turns a colour number of the owner into a screen entry: in a window, colour 1 goes
    // to 10 and colour 136 to 145.
    EXPECT_EQ(ta[1], c.first);
    EXPECT_EQ(ta[first_take], c.first + first_take - 1);
    // Together more than are free: the second fails and takes nothing.
    EXPECT_EQ(palette_pool_alloc(uintptr_t(&owner_b), b.data(), tb), 0);
    // Identical colours still take entries of their own.
    palette small = colours(100, 1);
    ASSERT_EQ(palette_pool_alloc(uintptr_t(&owner_c), small.data(), tb), 1);
    // Starts right behind the first owner's entries, at 146 in a window, so the refused request
    // for 150 really took none.
    EXPECT_EQ(tb[1], c.first + first_take);
    EXPECT_EQ(pool_palette[3 * tb[50]], 50);
    EXPECT_EQ(palette_pool_alloc(uintptr_t(&owner_b), same.data(), tb), 0);   // all taken now
    EXPECT_EQ(palette_pool_free(uintptr_t(&owner_a)), 1);
    EXPECT_EQ(pool_palette[3 * ta[5]], 0);
    // The freed entries are just enough for the copy of the palette that had held them.
    EXPECT_EQ(palette_pool_alloc(uintptr_t(&owner_b), same.data(), tb), 1);
    EXPECT_EQ(palette_pool_free(uintptr_t(&owner_a)), 0);
    test_screen::close();
  }
}

TEST_F(ScreenPalette, PoolRefusesMoreColoursThanTheWindowHas) {
  test_screen::open_window();
  palette_pool_reset();
  palette many(768, 0);
  for (int i = 1; i < 256; ++i) many[3 * i] = uint8_t(i);
  uint8_t t[256];
  int owner = 0;
  // 255 non-black colours against 236 usable entries: refused as a whole, not cut down to what
  // fits.
  EXPECT_EQ(palette_pool_alloc(uintptr_t(&owner), many.data(), t), 0);
  palette few = colours(236, 3);
  EXPECT_EQ(palette_pool_alloc(uintptr_t(&owner), few.data(), t), 1);   // all 236 entries were free
}

}  // namespace
