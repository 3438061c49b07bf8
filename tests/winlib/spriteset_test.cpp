/*
 * Writes small sprite files, loads them with spriteset::load and checks the masks mostly by
 * drawing them. write_set builds the usual file of three masks, with or without a palette and with
 * its bytes damaged on request, and check_mask draws one mask on a fresh background and compares
 * the whole target. Around these two, the tests follow sets through depth conversion, lost
 * surfaces, refused files, appending, and remapping to a given, a shared or a window palette. The
 * last test grabs a mask from the target instead of loading one.
 */
#include "sprite_fixture.h"

#include <functional>

#include "fixtures/sman_writer.h"
#include "fixtures/temp_folder.h"
#include "common/rle.h"
#include "winlib/palette.h"
#include "winlib/rgb_conversion.h"
#include "winlib/spriteset.h"

namespace {

class SpritesetTest : public SpriteTest {
 protected:
  // Writes a set of three sprites in two groups and returns its path.
  std::string write_set(bool rle, bool palette, const std::function<void(fixtures::bytes&)>& damage = {}) {
    fixtures::sman_set set;
    set.rle = rle;
    // Sprite i is 6 + i wide and 4 high with its hot spot at (i, 1), so that mixed-up masks or
    // coordinates show.
    for (int i = 0; i < 3; ++i) set.sprites.push_back(fixtures::sman_sprite_from(pixels(i), 6 + i, 4, i, 1, rle));
    if (palette) {
      fixtures::bytes pal(768);
      // Entry i is grey i for the 150 colours the sprites use, black above.
      for (int i = 0; i < 151 * 3; ++i) pal[i] = static_cast<uint8_t>(i / 3);
      set.palette = pal;
    }
    // Each entry is the first mask of a group and the last one closes the table: masks 0 and 1,
    // then mask 2.
    set.groups = {0, 2, 3};
    fixtures::bytes file = fixtures::sman_write(set);
    if (damage) damage(file);
    // The counter gives each file its own name, since some tests write several sets.
    const std::string path = dir / ("set" + std::to_string(files++) + ".spr");
    EXPECT_TRUE(fixtures::write_file(path, file));
    return path;
  }
  static std::vector<uint8_t> pixels(int i) { return sprite_pixels(6 + i, 4, 5 * i); }

  // Draws mask i at (x, y) and checks it against its pixels.
  void check_mask(spritemask& m, int i, int x, int y) {
    fill(target, [](int px_, int py) { return background(px_, py); });
    // Adding the hot spot (i, 1) puts the mask's top-left corner at (x, y), where expect wants it.
    spritemask::draw(m, x + i, y + 1);
    EXPECT_EQ(screen(), expect(pixels(i), 6 + i, 4, x, y, [](uint8_t p, uint8_t) { return p; })) << "mask " << i;
  }

  temp_folder dir;
  int files = 0;
};

TEST_F(SpritesetTest, LoadsRleAndRawSets) {
  for (bool rle : {true, false}) {
    spriteset s;
    ASSERT_EQ(spriteset::load(s, write_set(rle, true).c_str()), 1);
    ASSERT_EQ(s.count(), 3);
    EXPECT_EQ(s.groups, (std::vector<uint16_t>{0, 2, 3}));
    EXPECT_EQ(s.palette.size(), 768u);
    EXPECT_EQ(s.bpp, 1);
    for (int i = 0; i < 3; ++i) {
      spritemask& m = s.masks[i];
      // Raw sprites are held in a DirectDraw surface and RLE ones as a packed block; both must
      // draw alike.
      EXPECT_EQ(m.storage, rle ? storage_rle : storage_surface);
      EXPECT_EQ(m.width, 6 + i);
      EXPECT_EQ(m.height, 4);
      EXPECT_EQ(m.hot_x, i);
      EXPECT_EQ(m.hot_y, 1);
      check_mask(m, i, 10, 10);
    }
  }
}

TEST_F(SpritesetTest, SetsWithAPaletteTakeTheScreensDepth) {
  screen_format = {2, 0xF800, 0x07E0, 0x001F};
  rgb_conversion.init();
  spriteset coloured, plain;
  ASSERT_EQ(spriteset::load(coloured, write_set(true, true).c_str()), 1);
  ASSERT_EQ(spriteset::load(plain, write_set(true, false).c_str()), 1);
  screen_format = {1, 0, 0, 0};
  rgb_conversion.init();
  EXPECT_EQ(coloured.bpp, 2);
  EXPECT_EQ(plain.bpp, 1) << "a set without a palette is never converted";
  const spritemask& m = coloured.masks[0];
  EXPECT_EQ(m.bpp, 2);
  // The first opaque pixel of row 0, grey p, in 5-6-5.
  const uint8_t* codes = common::rle_row(m.block(), 0);
  int at = 0;
  // A code above 127 skips code - 127 transparent pixels; a lower one counts the opaque pixels
  // that follow it. Row 0 begins with one hole, so the code is 128 and at becomes 1.
  if (*codes > 127) at = *codes++ - 127;
  ASSERT_GT(*codes, 0);
  const uint8_t p = pixels(0)[at];
  // Here p is 2, and all three shifts give 0. That would read as a transparent pixel, so the
  // converted value must be 1.
  const uint16_t grey = static_cast<uint16_t>(((p >> 3) << 11) | ((p >> 2) << 5) | (p >> 3));
  EXPECT_EQ(codes[1] | (codes[2] << 8), grey ? grey : 1) << "an opaque pixel never becomes 0";
}

TEST_F(SpritesetTest, ALostMaskSurfaceIsFilledAgain) {
  spriteset s;
  ASSERT_EQ(spriteset::load(s, write_set(false, false).c_str()), 1);
  lose_pixels(s.masks[2].surface());
  check_mask(s.masks[2], 2, 20, 20);
  ddraw::test::lose_all_surfaces();
  // check_mask first locks the target, which fails until it is restored.
  restore_surfaces(true);  // the screen's owner brings its own surfaces back
  check_mask(s.masks[1], 1, 20, 20);
}

TEST_F(SpritesetTest, BadFilesAreRefusedAndLeaveTheSetEmpty) {
  // 16 bytes, then 8 for each of the three sprites, put the offset table at 40, so offsets + 4 is
  // where the second sprite's offset begins.
  const size_t offsets = 16 + 8 * 3;
  const std::function<void(fixtures::bytes&)> damages[] = {
      [](fixtures::bytes& b) { b.resize(10); },
      [](fixtures::bytes& b) { b[1] = 'X'; },
      [&](fixtures::bytes& b) { b[offsets + 4] = 0xFF; },                // offsets fall
      [&](fixtures::bytes& b) { b[b[offsets + 4] + 8] = 0xFF; },         // a row wider than the mask
      [](fixtures::bytes& b) { b.resize(b.size() - 3); },                // short group table
      [](fixtures::bytes& b) { b[b.size() - 2] = 9; },                   // group entry past the count
  };
  for (const auto& d : damages) {
    spriteset s;
    EXPECT_EQ(spriteset::load(s, write_set(true, true, d).c_str()), 0);
    EXPECT_FALSE(s.valid());
    EXPECT_TRUE(s.groups.empty());
    EXPECT_TRUE(s.palette.empty());
  }
  spriteset s;
  EXPECT_EQ(spriteset::load(s, (dir / "missing.spr").c_str()), 0);
  // A raw sprite no surface can hold (20000 wide) refuses the set, not the program.
  fixtures::sman_set flat;
  // The file itself is well formed; what fails is making the surface, and that has to come back as
  // a 0 from load.
  flat.sprites.push_back(fixtures::sman_sprite_from(fixtures::bytes(20000, 1), 20000, 1, 0, 0, false));
  const std::string path = dir / "flat.spr";
  ASSERT_TRUE(fixtures::write_file(path, fixtures::sman_write(flat)));
  EXPECT_EQ(spriteset::load(s, path.c_str()), 0);
  EXPECT_FALSE(s.valid());
}

TEST_F(SpritesetTest, EmptyFileLoadsWithItsGroupTableAndFrees) {
  fixtures::sman_set empty;
  empty.rle = true;
  const std::string path = dir / "empty.spr";
  ASSERT_TRUE(fixtures::write_file(path, fixtures::sman_write(empty)));
  spriteset s;
  ASSERT_EQ(spriteset::load(s, path.c_str()), 1);
  EXPECT_EQ(s.count(), 0);
  EXPECT_EQ(s.groups, (std::vector<uint16_t>{0, 0}));
  spriteset::free(s);
  EXPECT_TRUE(s.groups.empty());
}

TEST_F(SpritesetTest, AppendingMakesOneCombinedSetThatOwnsNothing) {
  spriteset a, b, all;
  ASSERT_EQ(spriteset::load(a, write_set(true, false).c_str()), 1);
  ASSERT_EQ(spriteset::load(b, write_set(true, false).c_str()), 1);
  ASSERT_EQ(spriteset::create(all, 0), 1);
  ASSERT_EQ(spriteset::append(all, a), 1);
  EXPECT_EQ(all.groups, a.groups) << "appended to an empty set";
  ASSERT_EQ(spriteset::append(all, b), 1);
  EXPECT_EQ(all.count(), 6);
  // The entries 0, 2, 3 of b move up by the three masks already there to 3, 5, 6, and the shared 3
  // is kept once.
  EXPECT_EQ(all.groups, (std::vector<uint16_t>{0, 2, 3, 5, 6}));
  // The combined set only refers to the data of a and b, so both have to outlive it.
  for (const spritemask& m : all.masks) EXPECT_FALSE(m.flags & mask_owns_data);
  check_mask(all.masks[4], 1, 12, 12);
  spriteset nothing;
  ASSERT_EQ(spriteset::append(all, nothing), 1);
  EXPECT_EQ(all.groups, (std::vector<uint16_t>{0, 2, 3, 5, 6})) << "only the closing entry, which it was";
  // Freeing the combined set leaves the appended sets' data alone.
  spriteset::free(all);
  check_mask(b.masks[1], 1, 12, 12);
}

TEST_F(SpritesetTest, AppendingPastSixteenBitMaskNumbersIsRefused) {
  spriteset big, more, all;
  ASSERT_EQ(spriteset::create(big, 40000), 1);
  ASSERT_EQ(spriteset::create(more, 25535), 1);
  ASSERT_EQ(spriteset::append(all, big), 1);
  // 40000 + 25535 = 65535 is the largest count accepted; one mask more, by create or by append, is
  // refused.
  ASSERT_EQ(spriteset::append(all, more), 1);
  EXPECT_EQ(all.count(), 65535);
  spriteset one;
  EXPECT_EQ(spriteset::create(one, 65536), 0);
  EXPECT_FALSE(one.valid());
  ASSERT_EQ(spriteset::create(one, 1), 1);
  EXPECT_EQ(spriteset::append(all, one), 0);
  EXPECT_EQ(all.masks.size(), 65535u) << "the set is left as it was";
  EXPECT_EQ(all.groups, (std::vector<uint16_t>{0, 40000, 65535}));
}

TEST_F(SpritesetTest, RemapsToAnotherPalette) {
  // The target palette holds grey i at entry 255 - i (entry 0 stays black).
  std::vector<uint8_t> target_pal(768, 0);
  // Grey i goes to entry 256 - i: grey 1 to 255, grey 150 to 106. Starting at 1 leaves entry 0
  // out.
  for (int i = 1; i < 256; ++i)
    for (int c = 0; c < 3; ++c) target_pal[(256 - i) % 256 * 3 + c] = static_cast<uint8_t>(i);
  for (int c = 0; c < 3; ++c) target_pal[c] = 0;
  for (bool rle : {true, false}) {
    spriteset s;
    ASSERT_EQ(spriteset::load(s, write_set(rle, true).c_str()), 1);
    spriteset::remap(s, target_pal.data());
    EXPECT_EQ(s.palette, target_pal);
    fill(target, [](int x, int y) { return background(x, y); });
    spritemask::draw(s.masks[0], 10, 11);
    // Pixel 2 must now show as 254. expect leaves the background in the holes, so those must have
    // stayed transparent.
    EXPECT_EQ(screen(), expect(pixels(0), 6, 4, 10, 10, [](uint8_t p, uint8_t) { return static_cast<uint8_t>(256 - p); }))
        << (rle ? "rle" : "surface");
  }
  // A set without a palette is left as it is.
  spriteset plain;
  ASSERT_EQ(spriteset::load(plain, write_set(true, false).c_str()), 1);
  spriteset::remap(plain, target_pal.data());
  check_mask(plain.masks[0], 0, 10, 10);
  EXPECT_EQ(spriteset::remap_shared(plain), 0);
}

TEST_F(SpritesetTest, RemapsIntoTheSharedPalette) {
  // A full screen's usable entries, as initgraph leaves them.
  graph_open = true;
  graph_state.fullscreen = 1;
  graph_state.first_usable = 1;
  graph_state.usable_count = 254;
  palette_pool_reset();
  spriteset s;
  ASSERT_EQ(spriteset::load(s, write_set(true, true).c_str()), 1);
  ASSERT_EQ(spriteset::remap_shared(s), 1);
  spritemask::draw(s.masks[2], 10, 11);
  const std::vector<uint8_t> src = pixels(2);
  for (int v = 0; v < 4; ++v)
    for (int u = 0; u < 8; ++u) {
      const uint8_t p = src[v * 8 + u];
      if (p == 0) continue;
      const uint8_t shown = px(8 + u, 10 + v);
      // Which entry a colour gets is up to the pool, so the check goes by colour; the palette is
      // grey, so the first component is enough.
      EXPECT_EQ(pool_palette[shown * 3], p) << "entry " << int(shown) << " holds the colour of " << int(p);
    }
  EXPECT_EQ(spriteset::release_shared(s), 1);
  // The set's share can be given back once; a second release finds nothing to give back.
  EXPECT_EQ(spriteset::release_shared(s), 0);
  graph_open = false;
  graph_state.first_usable = graph_state.usable_count = 0;
}

TEST_F(SpritesetTest, AnEightBitWindowFitsTheSetIntoItsEntries) {
  window_screen();
  const std::vector<uint8_t> source = window_test_palette();
  uint8_t fitted[768];
  // Fitted here separately to get the palette that load should arrive at by itself in a window.
  fit_window_palette(nullptr, fitted, source.data());
  for (bool rle : {true, false}) {
    fixtures::sman_set file;
    file.rle = rle;
    for (int i = 0; i < 3; ++i) file.sprites.push_back(fixtures::sman_sprite_from(pixels(i), 6 + i, 4, i, 1, rle));
    file.palette = fixtures::bytes(source.begin(), source.end());
    const std::string path = dir / ("window" + std::to_string(rle) + ".spr");
    ASSERT_TRUE(fixtures::write_file(path, fixtures::sman_write(file)));
    spriteset s;
    ASSERT_EQ(spriteset::load(s, path.c_str()), 1);
    EXPECT_EQ(s.palette, std::vector<uint8_t>(fitted, fitted + 768));
    EXPECT_EQ(palette_range.first, 10) << "the range pushed for the fitting is popped again";
    fill(target, [](int x, int y) { return background(x, y); });
    spritemask::draw(s.masks[2], 12, 11);
    EXPECT_EQ(screen(), expect(pixels(2), 8, 4, 10, 10, [](uint8_t p, uint8_t) { return window_index(p); }))
        << (rle ? "rle" : "raw");
  }
}

TEST_F(SpritesetTest, GrabClipsToTheTargetAndPutsBack) {
  spritemask m;
  EXPECT_EQ(spritemask::grab(m, 0, 0, 8, 8, 0, 0, 0), 0);
  EXPECT_FALSE(m.in_use());
  // The area spans x -4 to 6 and y -3 to 7, of which 6 x 7 pixels lie on the target. The hot spot
  // stays at (-4, -3), outside the mask, so drawing there puts the remaining part back in place.
  ASSERT_EQ(spritemask::grab(m, -4, -3, 10, 10, -4, -3, 1), 1);
  EXPECT_EQ(m.width, 6);
  EXPECT_EQ(m.height, 7);
  // Cleared so that restored pixels stand out. Background values run from 200 to 249, so the
  // grabbed mask has no transparent pixels.
  fill(target, [](int, int) { return 0; });
  spritemask::draw(m, -4, -3);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(px(x, y), background(x, y));
  EXPECT_EQ(px(6, 0), 0);
  EXPECT_EQ(spritemask::grab(m, 70, 0, 8, 8, 0, 0, 1), 0) << "nothing of it on the target";
  spritemask::destroy(m);
}

}  // namespace
