/*
 * Tests colour remapping: 256-byte tables that replace one palette index by another. Tables come
 * from files or archive members, or are computed from palettes, and are applied to raw pixels or
 * to run-length images. Index 0 maps to 0 throughout, since it stands for transparency. Computed
 * tables may use only the entries in palette_range, so those tests need an open screen first.
 */
#include "winlib/remap.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "data/archive.h"
#include "fixtures/arc_writer.h"
#include "fixtures/bytes.h"
#include "fixtures/temp_folder.h"
#include "fixtures/xrf_writer.h"
#include "platform/host/headless.h"
#include "tests/winlib/test_screen.h"
#include "winlib/palette.h"

using namespace winlib;

namespace {

using fixtures::bytes;

// Builds an image block: one 32-bit offset per row, counted from the block's start, then the rows'
// codes. Three rows of 7, 1 and 2 bytes get the offsets 12, 19 and 20, so the first offset is also
// the size of the table.
bytes rle_image(std::initializer_list<std::vector<uint8_t>> rows) {
  fixtures::byte_writer w;
  uint32_t offset = uint32_t(rows.size()) * 4;
  for (auto& r : rows) {
    w.u32(offset);
    offset += uint32_t(r.size());
  }
  for (auto& r : rows) w.raw(r.data(), r.size());
  return w.take();
}

TEST(ApplyRemap, RawPixelsAndRunLengthImages) {
  // Each index moves up by one and wraps, 255 to 0, while index 0 stays 0.
  auto table = fixtures::shifted_remap(1);
  bytes raw = {0, 1, 2, 255};
  EXPECT_TRUE(apply_remap(raw.data(), raw.size(), table.data(), 0));
  EXPECT_EQ(raw, (bytes{0, 2, 3, 0}));

  bytes img = rle_image({{2, 10, 11, 0x83, 1, 12, 0}, {0}, {0xFF, 0}});
  bytes want = rle_image({{2, 11, 12, 0x83, 1, 13, 0}, {0}, {0xFF, 0}});
  EXPECT_TRUE(apply_remap(img.data(), img.size(), table.data(), remap_rle));
  EXPECT_EQ(img, want);   // skips, run lengths and row ends untouched
}

TEST(ApplyRemap, CorruptImagesAreRefusedUnchanged) {
  auto table = fixtures::shifted_remap(1);
  // The block has 16 bytes: 8 of offsets, then rows of 5 and 3. The cases break the first offset
  // (200 is past the end, 7 is no multiple of 4), raise the second row's run length from 1 to 100,
  // or cut off its closing 0.
  bytes good = rle_image({{3, 1, 2, 3, 0}, {1, 9, 0}});
  struct { const char* what; bytes img; } cases[] = {
      {"table larger than the block", [&] { bytes b = good; b[0] = 200; return b; }()},
      {"table size not whole rows", [&] { bytes b = good; b[0] = 7; return b; }()},
      {"run past the end", [&] { bytes b = good; b[b.size() - 3] = 100; return b; }()},
      {"last row not ended", bytes(good.begin(), good.end() - 1)},
      {"shorter than the first word", bytes{8, 0}},
  };
  for (auto& c : cases) {
    bytes before = c.img;
    EXPECT_FALSE(apply_remap(c.img.data(), c.img.size(), table.data(), remap_rle)) << c.what;
    // In two cases the damage is in the second row, so the comparison also shows that the sound
    // first row was not remapped before the refusal.
    EXPECT_EQ(c.img, before) << c.what;
  }
}

TEST(LoadFile, ShortFilesMissingFilesAndXrfTables) {
  temp_folder dir;
  ASSERT_TRUE(fixtures::write_file(dir / "ten.bin", bytes(10, 5)));
  // The filler shows where loading stopped: byte 10 must still be 0xEE after a ten-byte file.
  bytes buf(256, 0xEE);
  EXPECT_EQ(load_file((dir / "ten.bin").c_str(), buf.data(), 256), 10);
  EXPECT_EQ(buf[9], 5);
  EXPECT_EQ(buf[10], 0xEE);
  EXPECT_EQ(load_file((dir / "missing.bin").c_str(), buf.data(), 256), -1);

  std::vector<fixtures::remap_bytes> tables;
  for (int i = 0; i < 16; ++i) tables.push_back(fixtures::shifted_remap(i));
  ASSERT_TRUE(fixtures::write_file(dir / "light01.xrf", fixtures::xrf_file(tables)));
  std::vector<uint8_t> light(16 * 256);
  ASSERT_TRUE(load_remaps((dir / "light01.xrf").c_str(), light.data(), 16));
  // Tables lie one after another, 256 bytes each: entry 10 of table 5 is 10 + 5 = 15.
  EXPECT_EQ(light[5 * 256 + 10], 15);
  EXPECT_EQ(light[15 * 256 + 0], 0);
  std::vector<uint8_t> pal(32 * 256);
  EXPECT_FALSE(load_remaps((dir / "light01.xrf").c_str(), pal.data(), 32));   // too short
  EXPECT_FALSE(load_remaps((dir / "missing.xrf").c_str(), pal.data(), 32));

  // A zone's tables are archive members, found before plain files.
  std::vector<fixtures::remap_bytes> fog(16, fixtures::shifted_remap(3));
  const std::string path = dir / "zone.dta";
  ASSERT_TRUE(fixtures::write_file(path, fixtures::arc_build({{"fog01.xrf", fixtures::xrf_file(fog)}})));
  data::data_archive archive;
  ASSERT_TRUE(data::arc_open(archive, path.c_str()));
  std::vector<uint8_t> got(16 * 256);
  // Only the member's name is given; the open archive supplies it, and entry 10 becomes 10 + 3.
  ASSERT_TRUE(load_remaps("fog01.xrf", got.data(), 16));
  EXPECT_EQ(got[7 * 256 + 10], 13);
  EXPECT_EQ(load_file("fog01.xrf", got.data(), 100), 100);
  data::arc_close(archive);
}

class ScreenRemap : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
  }
  // Runs after a failed assertion too, so the next test does not start with a screen still open.
  void TearDown() override { test_screen::close(); }
};

std::vector<uint8_t> random_palette(std::mt19937& gen) {
  std::vector<uint8_t> p(768);
  for (auto& v : p) v = uint8_t(gen());
  return p;
}

TEST_F(ScreenRemap, MatchesBruteForceWithinThePaletteRange) {
  std::mt19937 gen(21);
  for (bool full : {true, false}) {
    full ? test_screen::open_full() : test_screen::open_window();
    // Read after the screen is opened, for each kind of screen anew.
    const int first = palette_range.first, end = first + palette_range.count;
    for (int trial = 0; trial < 10; ++trial) {
      auto target = random_palette(gen), source = random_palette(gen);
      uint8_t table[256];
      make_remap(target.data(), source.data(), table);
      EXPECT_EQ(table[0], 0);
      for (int p = 1; p < 256; ++p) {
        ASSERT_GE(table[p], first);
        ASSERT_LT(table[p], end);
        auto d = [&](int e) {
          return common::color_distance(&target[3 * e], &source[3 * p]);
        };
        // The strict comparison keeps the lowest index among equally near entries. nearest_color
        // must return that very index, while a table entry only has to be equally near.
        int best = first;
        for (int e = first; e < end; ++e)
          if (d(e) < d(best)) best = e;
        ASSERT_EQ(d(table[p]), d(best));
        int r = source[3 * p], g = source[3 * p + 1], b = source[3 * p + 2];
        ASSERT_EQ(nearest_color(target.data(), r, g, b), best);
      }
    }
    test_screen::close();
  }
}

TEST_F(ScreenRemap, BrightnessTables) {
  test_screen::open_full();
  std::vector<uint8_t> grey(768);
  // Entry e is the grey of brightness e, so a table's result can be read directly as a brightness.
  for (int e = 0; e < 256; ++e) grey[3 * e] = grey[3 * e + 1] = grey[3 * e + 2] = uint8_t(e);
  uint8_t tables[3 * 256];
  // Three tables at levels -64, -32 and 0. Brightness scales by (128 + level) / 128, which takes
  // 200 to 100, 150 and 200; level 127 would give 398 and is capped.
  make_bright_remaps(grey.data(), tables, 3, -64, 0);
  EXPECT_EQ(tables[0 * 256 + 200], 100);   // half as bright
  EXPECT_EQ(tables[1 * 256 + 200], 150);
  EXPECT_EQ(tables[2 * 256 + 200], 200);   // level 0: each colour itself
  make_bright_remap(grey.data(), tables, 127);
  EXPECT_EQ(tables[200], 254);   // capped at 255, nearest usable entry 254
}

}  // namespace
