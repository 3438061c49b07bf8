// The zone's palette and remap tables as the DOS build reads them: the
// palette from the picture file's last 768 bytes, the tables as they are.
#include "fixtures/bytes.h"
#include "fixtures/pcx_writer.h"
#include "fixtures/temp_folder.h"
#include "fixtures/xrf_writer.h"
#include "flow/zone_files.h"
#include "world/zone_remaps.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using fixtures::bytes;

struct DosZoneFiles : ::testing::Test {
  temp_folder dir;
  std::filesystem::path before = std::filesystem::current_path();
  void SetUp() override {
    std::filesystem::current_path(dir.path());
    world::reset_zone_remaps();
  }
  void TearDown() override {
    std::filesystem::current_path(before);
    world::reset_zone_remaps();
  }
};

TEST_F(DosZoneFiles, PaletteIsTheFilesLastBytes) {
  bytes palette(768);
  for (int i = 0; i < 768; ++i) palette[size_t(i)] = uint8_t(i * 7);
  ASSERT_TRUE(fixtures::write_file(dir / "pal02.pcx", fixtures::pcx_write8(4, 2, bytes(8, 3), palette)));
  uint8_t read[768] = {};
  ASSERT_EQ(flow::load_zone_palette(1, read), 1);
  EXPECT_EQ(bytes(read, read + 768), palette);
  // Any file ends in its palette; one too short for it keeps what was there.
  bytes tail(1000, 9);
  ASSERT_TRUE(fixtures::write_file(dir / "pal03.pcx", tail));
  ASSERT_EQ(flow::load_zone_palette(2, read), 1);
  EXPECT_EQ(read[767], 9);
  ASSERT_TRUE(fixtures::write_file(dir / "pal04.pcx", bytes(767, 1)));
  EXPECT_EQ(flow::load_zone_palette(3, read), 0);
  EXPECT_EQ(flow::load_zone_palette(4, read), 0);   // no file
  EXPECT_EQ(read[767], 9);
}

TEST_F(DosZoneFiles, RemapTablesKeepColour255) {
  std::vector<fixtures::remap_bytes> pal(32, fixtures::shifted_remap(0));
  pal[3][9] = 255;
  ASSERT_TRUE(fixtures::write_file(dir / "pal01.xrf", fixtures::xrf_file(pal)));
  std::vector<fixtures::remap_bytes> short_light(15, fixtures::shifted_remap(1));
  ASSERT_TRUE(fixtures::write_file(dir / "light01.xrf", fixtures::xrf_file(short_light)));
  uint8_t palette[768] = {};
  EXPECT_EQ(flow::load_zone_remaps(0, palette), 1);
  EXPECT_EQ(world::zone_remaps.pal[3][9], 255);
  EXPECT_EQ(world::zone_remaps.light[2][10], 10);   // the short file is not taken
}

}  // namespace
