/*
 * Checks sprite sets and the masks they hold, from file to screen. write_set makes a small file,
 * spriteset::load turns it into masks, converted to the screen's depth or kept as stored with
 * set_keep_pixels, and spritemask::draw puts them on the draw target, where at reads single pixels
 * back. Further tests cover saving, hit testing, copying, packing, grabbing and the table
 * operations. Tests that draw open the screen first, since conversion and drawing depend on its
 * format.
 */
#include "winlib_tc/spriteset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/rle.h"
#include "common/sman.h"
#include "fixtures/sman_writer.h"
#include "platform/win32/error.h"
#include "platform/win32/file.h"
#include "tests/winlib_tc/screen_fixture.h"
#include "winlib_tc/rgb_conversion.h"
#include "winlib_tc/rle_span.h"
#include "winlib_tc/spriteput.h"

using namespace winlib_tc;

namespace {

using bytes = std::vector<uint8_t>;

// A 4 x 2 sprite of entries 1 and 2 around a transparent middle, and a
// palette where entry 1 is red and entry 2 blue.
const bytes pixels{1, 0, 0, 2, 2, 0, 1, 1};

bytes palette_rb() {
  bytes p(768);
  // Entries are red, green, blue triples, so byte 3 is the red of entry 1 and byte 8 the blue of
  // entry 2.
  p[3] = 255, p[6 + 2] = 255;
  return p;
}

void write_set(const std::string& name, bool rle, bool with_palette, int copies = 3) {
  fixtures::sman_set set;
  set.rle = rle;
  // The sprite's number is its hot_y, which lets a reader check the order after a save.
  for (int i = 0; i < copies; ++i) set.sprites.push_back(fixtures::sman_sprite_from(pixels, 4, 2, 1, i, rle));
  if (with_palette) set.palette = palette_rb();
  // Group starts, ended by the sprite count: group 0 has sprite 0 and group 1 sprites 1 and 2. A
  // set with fewer copies gets no groups, as 3 would lie past its count.
  if (copies == 3) set.groups = {0, 1, 3};
  TcScreen::write_file(name, fixtures::sman_write(set));
}

class TcSprites : public TcScreen {
 protected:
  void open(int depth) {
    host::headless::set_desktop_depth(depth);
    ASSERT_EQ(initgraph(64, 32, 0x018, 0), 1);
  }
  // The draw target's pixel at (x, y).
  static uint32_t at(int x, int y) {
    lock_vscreen();
    const int bpp = int(target_size.bpp);
    const uint8_t* p = vscreen_ptr() + y * vscreen_pitch() + x * bpp;
    uint32_t v = 0;
    // Bytes go together low first, so the result compares directly with rgb_to_pixel at any depth.
    for (int i = 0; i < bpp; ++i) v |= uint32_t(p[i]) << (8 * i);
    unlock_vscreen();
    return v;
  }
};

TEST_F(TcSprites, ASetIsConvertedToTheScreenOrKeptAsTheFileHasIt) {
  open(16);
  write_set("s.spr", true, true);
  spriteset s;
  ASSERT_EQ(spriteset::load(s, "s.spr", 0), 1);
  EXPECT_EQ(s.bpp, 2);
  ASSERT_EQ(s.count(), 3);
  EXPECT_EQ(s.masks[0].bpp, 2);
  EXPECT_EQ(s.masks[0].mode, mode_rle);
  EXPECT_EQ(s.groups, (std::vector<uint16_t>{0, 1, 3}));
  spritemask::draw(s.masks[0], 11, 20);   // hot spot (1, 0)
  EXPECT_EQ(at(10, 20), rgb_to_pixel(&rgb_conversion, 255, 0, 0));
  EXPECT_EQ(at(13, 20), rgb_to_pixel(&rgb_conversion, 0, 0, 255));
  EXPECT_EQ(at(11, 20), 0u);   // transparent
  ASSERT_EQ(spriteset::load(s, "s.spr", set_keep_pixels), 1);
  EXPECT_EQ(s.bpp, 1);
  EXPECT_EQ(s.masks[0].bpp, 1);
  // A surface set of the file's depth on a deeper screen: surfaces of their
  // own format, never blitted across.
  write_set("raw.spr", false, true);
  ASSERT_EQ(spriteset::load(s, "raw.spr", set_keep_pixels), 1);
  EXPECT_EQ(s.masks[0].mode, mode_surface);
  rectangle(0, 0, 64, 32, 0x1234);
  spritemask::draw(s.masks[0], 30, 10);
  EXPECT_EQ(at(29, 10), 0x1234u);
  ASSERT_EQ(spriteset::load(s, "raw.spr", 0), 1);
  spritemask::draw(s.masks[0], 30, 10);
  EXPECT_EQ(at(29, 10), rgb_to_pixel(&rgb_conversion, 255, 0, 0));
}

TEST_F(TcSprites, BadFilesAreRefusedWhole) {
  open(32);
  fixtures::sman_set set;
  set.rle = true;
  set.sprites.push_back(fixtures::sman_sprite_from(pixels, 4, 2, 0, 0, true));
  bytes file = fixtures::sman_write(set);
  const struct {
    const char* name;
    size_t at;
    int value;   // -1: cut the file there
  } cases[] = {
      {"cut in the header", 10, -1},
      {"cut in the data", file.size() - 8, -1},
      {"a row past its block", 16 + 8 + 4 + 4, 0x7F},
      {"a group past the count", file.size() - 2, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bytes bad = file;
    if (c.value < 0)
      bad.resize(c.at);
    else
      bad[c.at] = uint8_t(c.value);
    write_file("bad.spr", bad);
    spriteset s;
    EXPECT_EQ(spriteset::load(s, "bad.spr", 0), 0);
    // A refusal leaves the set empty, not partly filled.
    EXPECT_EQ(s.count(), 0);
  }
  spriteset s;
  EXPECT_EQ(spriteset::load(s, "missing.spr", 0), 0);
}

TEST_F(TcSprites, SavedSetsReadBackAsTheyWere) {
  open(8);
  for (const bool rle : {true, false})
    for (const bool with_palette : {true, false}) {
      SCOPED_TRACE(std::string(rle ? "rle" : "raw") + (with_palette ? " with palette" : ""));
      write_set("in.spr", rle, with_palette);
      spriteset s;
      // Keeping the pixels avoids conversion to the screen's palette; after a conversion the bytes
      // could not be expected to match the file.
      ASSERT_EQ(spriteset::load(s, "in.spr", set_keep_pixels), 1);
      ASSERT_EQ(spriteset::save(s, "out.spr"), 1);
      const bytes written = file_bytes("out.spr");
      common::sman_file f;
      // Parsed apart from spriteset, so that an error shared by load and save would still show.
      ASSERT_TRUE(common::sman_parse(written.data(), written.size(), f));
      EXPECT_EQ(f.rle, rle);
      EXPECT_EQ(f.palette != nullptr, with_palette);
      EXPECT_EQ(f.groups, (std::vector<uint16_t>{0, 1, 3}));
      ASSERT_EQ(f.sprites.size(), 3u);
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.sprites[i].hot_y, int(i));
        const fixtures::sman_sprite want = fixtures::sman_sprite_from(pixels, 4, 2, 1, int(i), rle);
        EXPECT_EQ(bytes(written.begin() + f.sprites[i].offset,
                        written.begin() + f.sprites[i].offset + f.sprites[i].size),
                  want.data);
      }
      spriteset again;
      ASSERT_EQ(spriteset::load(again, "out.spr", set_keep_pixels), 1);
      EXPECT_EQ(again.count(), 3);
      EXPECT_EQ(again.palette, s.palette);
    }
}

TEST_F(TcSprites, SavesThatCannotBeFilledAreRefusedAndTheOldFileStays) {
  open(16);
  // The file to be preserved; its three bytes must survive all the refusals below.
  write_file("keep.spr", {1, 2, 3});
  spriteset s;
  EXPECT_EQ(spriteset::save(s, "keep.spr"), 0);   // empty
  write_set("in.spr", true, true);
  ASSERT_EQ(spriteset::load(s, "in.spr", 0), 1);   // 16-bit masks
  EXPECT_EQ(spriteset::save(s, "keep.spr"), 0);
  write_set("raw.spr", false, true, 1);
  spriteset raw;
  ASSERT_EQ(spriteset::load(raw, "raw.spr", set_keep_pixels), 1);
  ASSERT_EQ(spriteset::load(s, "in.spr", set_keep_pixels), 1);
  spritemask::assign(s.masks[1], raw.masks[0]);   // a surface among RLE masks
  EXPECT_EQ(spriteset::save(s, "keep.spr"), 0);
  ASSERT_EQ(spriteset::load(s, "in.spr", set_keep_pixels), 1);
  // Armed after the load, so that it strikes the save. This refusal comes from the write itself,
  // and the .new file must be gone afterwards.
  win32::file_fault_arm(win32::file_fault::write, win32::ERROR_WRITE_FAULT);
  EXPECT_EQ(spriteset::save(s, "keep.spr"), 0);
  win32::file_fault_clear();
  EXPECT_EQ(file_bytes("keep.spr"), (bytes{1, 2, 3}));
  EXPECT_FALSE(std::filesystem::exists("keep.spr.new"));
}

TEST_F(TcSprites, CreateMakesTheGroupTable) {
  spriteset s;
  ASSERT_EQ(spriteset::create(s, 5, 3), 1);
  EXPECT_EQ(s.count(), 5);
  // Three groups take four entries, the last being the sprite count. Groups 0 and 1 run from 0 to
  // 0 and are empty; group 2 holds all five sprites.
  EXPECT_EQ(s.groups, (std::vector<uint16_t>{0, 0, 0, 5}));
  ASSERT_EQ(spriteset::create(s, 4, 0), 1);
  EXPECT_TRUE(s.groups.empty());
  EXPECT_EQ(s.count(), 4);
  // Group entries are 16 bits wide, so a count of 70000 does not fit.
  EXPECT_EQ(spriteset::create(s, 70000, 1), 0);
}

TEST_F(TcSprites, HitAnswersForSkipsLiteralsAndOutside) {
  open(32);
  // Row 0: skip 1, literal 2, end (width 4).
  bytes block{4, 0, 0, 0, 128, 2, 7, 8, 0};
  // The mask adopts the block, so it needs an allocation of its own; the vector goes on owning and
  // releasing its storage.
  auto* owned = static_cast<uint8_t*>(std::malloc(block.size()));
  std::memcpy(owned, block.data(), block.size());
  spritemask m;
  ASSERT_EQ(spritemask::create(m, owned, 4, 1, 0, 0, 4, 1, mask_adopt_rle), 1);
  const struct {
    int x, y, hit;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {3, 0, 0}, {4, 0, 0}, {-1, 0, 0}, {1, 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(spritemask::hit(m, c.x, c.y), c.hit) << c.x << "," << c.y;
  write_set("raw.spr", false, true, 1);
  spriteset raw;
  ASSERT_EQ(spriteset::load(raw, "raw.spr", 0), 1);
  // The surface holds the same kind of picture uncoded: column 0 has entry 1 and hits, column 1
  // has entry 0 and does not.
  EXPECT_EQ(spritemask::hit(raw.masks[0], 0, 0), 1);
  EXPECT_EQ(spritemask::hit(raw.masks[0], 1, 0), 0);
}

TEST_F(TcSprites, AnAssignedDeepMaskDrawsTheSamePixels) {
  open(32);
  write_set("s.spr", true, true, 1);
  spriteset s;
  ASSERT_EQ(spriteset::load(s, "s.spr", 0), 1);
  spritemask copy;
  spritemask::assign(copy, s.masks[0]);
  spritemask::assign(copy, copy);   // itself: nothing
  ASSERT_EQ(copy.mode, mode_rle);
  ASSERT_NE(copy.block(), s.masks[0].block());
  s.masks.clear();   // the copy owns its own block
  spritemask::draw(copy, 1, 0);
  EXPECT_EQ(at(0, 0), 0xFF0000u);
  EXPECT_EQ(at(3, 0), 0x0000FFu);
  // Row 1 is 2, 0, 1, 1, so x 2 is entry 1, red.
  EXPECT_EQ(at(2, 1), 0xFF0000u);
}

TEST_F(TcSprites, PackedAreasAtEveryDepth) {
  for (int bpp = 1; bpp <= 4; ++bpp) {
    SCOPED_TRACE(bpp);
    const int width = 520;
    bytes area(size_t(width) * 3 * bpp, 0);
    // Row 1: pixel 0 of value 1; row 2: a 300-pixel run, a 200-pixel gap, one pixel.
    area[size_t(width) * bpp] = 1;
    // Just the highest byte of the pixel is set, so at depths above one its low bytes are 0. The
    // packer has to test the whole pixel to see that it is opaque.
    for (int x = 0; x < 300; ++x) area[(size_t(2 * width) + x) * bpp + bpp - 1] = 0x80;
    area[(size_t(2 * width) + 500) * bpp] = 5;
    uint8_t* block = nullptr;
    ASSERT_EQ(pack_area(area.data(), &block, width, 3, width * bpp, bpp), 1);
    const size_t size = rle_size(block, bpp, 3);
    ASSERT_TRUE(common::rle_validate(block, size, width, 3, bpp));
    EXPECT_EQ(common::rle_row(block, 0)[0], 0);   // all zero: an empty row
    EXPECT_EQ(common::rle_row(block, 1)[0], 1);   // 0x0001 is opaque
    const uint8_t* row2 = common::rle_row(block, 2);
    // A literal code holds at most 127 pixels, so the run of 300 cannot fit in one code and the
    // first is full.
    EXPECT_EQ(row2[0], 127);
    // Unpacked again, every pixel is where it was.
    spritemask m;
    ASSERT_EQ(spritemask::create(m, block, width, 3, 0, 0, width, bpp, mask_adopt_rle), 1);
    // The columns lie on both sides of each change: the end of the first code, of the run, and of
    // the gap.
    for (int x : {0, 126, 127, 299, 300, 499, 500, 501})
      EXPECT_EQ(spritemask::hit(m, x, 2), x < 300 || x == 500) << x;
    uint8_t* none = nullptr;
    EXPECT_EQ(pack_area(area.data(), &none, 0, 3, width * bpp, bpp), 0);
  }
}

TEST_F(TcSprites, GrabClipsToTheScreenAndEraseRestoresTheBackground) {
  host::headless::set_desktop_depth(16);
  ASSERT_EQ(initgraph(64, 32, 0x01A, 0), 1);   // with a background surface
  ASSERT_NE(graph_state.bgnd, nullptr);
  rectangle(0, 0, 64, 32, 0x0101);
  // The background gets its copy here, and erase later restores 0x0101 from it.
  copy_to_bgnd(0, 0, 64, 32);
  rectangle(60, 28, 4, 4, 0x2222);
  spritemask m;
  ASSERT_EQ(spritemask::grab(m, 60, 28, 10, 10, 60, 28, 1), 1);
  // The 10 x 10 area from (60, 28) runs past a 64 x 32 screen, which leaves 4 columns and 4 rows.
  EXPECT_EQ(m.width, 4);
  EXPECT_EQ(m.height, 4);
  EXPECT_EQ(m.bpp, 2);
  rectangle(0, 0, 64, 32, 0);
  spritemask::draw(m, 10, 10);
  EXPECT_EQ(at(10, 10), 0x2222u);
  EXPECT_EQ(at(13, 13), 0x2222u);
  EXPECT_EQ(at(14, 10), 0u);
  spritemask::erase(m, 10, 10);
  EXPECT_EQ(at(10, 10), 0x0101u);
  EXPECT_EQ(at(13, 13), 0x0101u);
  // Column 14 lies beside the 4-pixel mask, so erase leaves the 0 drawn there.
  EXPECT_EQ(at(14, 10), 0u);
}

TEST_F(TcSprites, AMaskWhosePairHasNoMemberDrawsNothing) {
  open(16);
  write_set("s.spr", true, true, 1);
  spriteset s;
  ASSERT_EQ(spriteset::load(s, "s.spr", 0), 1);   // 2-byte masks
  rectangle(0, 0, 64, 32, 0x0F0F);
  const bytes table(65536, 0x77);
  // A table is passed each time, so it is the pair of 2-byte sprite and 2-byte screen, which has
  // copy and half alone, that stops the drawing.
  spriteput_remap(s.masks[0], 5, 5, table.data());   // remap is 8-bit only
  spriteput_glass(s.masks[0], 5, 5, table.data());   // glass needs an 8-bit sprite
  spriteput_light16(s.masks[0], 5, 5, table.data());
  for (int x = 0; x < 8; ++x) EXPECT_EQ(at(x, 5), 0x0F0Fu) << x;
}

TEST_F(TcSprites, TableOperationsWithoutATableDrawNothing) {
  open(8);
  write_set("s.spr", true, false, 1);
  spriteset s;
  ASSERT_EQ(spriteset::load(s, "s.spr", 0), 1);
  rectangle(0, 0, 64, 32, 3);
  // draw_op gets no table here, so the operations have to stop before a lookup.
  for (int op : {span_remap, span_glass, span_light}) spritemask::draw_op(s.masks[0], 5, 5, op);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(at(x, 5), 3u) << x;
  spritemask::draw_op(s.masks[0], 5, 5, span_half);
  // Every second pixel: of the first row's pixels at x 4 and 7, one.
  EXPECT_NE(at(4, 5) == 1, at(7, 5) == 2);
}

TEST_F(TcSprites, ATextureFillsTheShapeWithinBoth) {
  open(8);
  // The shape: a 4 x 2 RLE mask (entries 1 and 2 around a hole); the texture:
  // a 3 x 3 surface of entries 40 + its column + 10 x its row.
  write_set("s.spr", true, false, 1);
  spriteset shape;
  ASSERT_EQ(spriteset::load(shape, "s.spr", 0), 1);
  bytes tex(9);
  // The value names its place: index 5 is row 1, column 2, so 40 + 2 + 10 = 52. A pixel on the
  // screen thus tells which texture pixel it came from.
  for (int i = 0; i < 9; ++i) tex[i] = uint8_t(40 + i % 3 + 10 * (i / 3));
  spritemask texture;
  ASSERT_EQ(spritemask::create(texture, tex.data(), 3, 3, 0, 0, 3, 1, mask_make_surface), 1);
  rectangle(0, 0, 64, 32, 3);
  // Shape hot spot (1, 0) and texture (0, 0) both at (11, 5): the shape
  // covers x 10..13, the texture x 11..13 and y 5..7.
  spriteput_texture(shape.masks[0], texture, 11, 5);
  // The shape decides where to draw and the texture what, so entries 1 and 2 of the shape must not
  // appear.
  const struct {
    int x, y;
    uint32_t want;
  } cases[] = {
      {10, 5, 3},    // the shape's, outside the texture
      {11, 5, 3},    // a hole of the shape
      {13, 5, 42},   // shape pixel under texture column 2, row 0
      {11, 6, 3},    // row 1: shape pixels at 10, 12 and 13
      {12, 6, 51},
      {13, 6, 52},
  };
  for (const auto& c : cases) EXPECT_EQ(at(c.x, c.y), c.want) << c.x << "," << c.y;
}

}  // namespace
