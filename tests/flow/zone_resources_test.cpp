// The zone's resources: palette, remap tables, the combined sprite set, the
// samples and the music of each kind of level, read from a generated archive.
#include "flow/win/zone_resources.h"

#include "data/archive.h"
#include "fixtures/arc_writer.h"
#include "fixtures/mod_writer.h"
#include "fixtures/pcx_writer.h"
#include "fixtures/sman_writer.h"
#include "fixtures/temp_folder.h"
#include "fixtures/wav_writer.h"
#include "fixtures/xrf_writer.h"
#include "flow/level_music.h"
#include "flow/zone_files.h"
#include "tests/kit/fatal_trap.h"
#include "platform/host/headless.h"
#include "winlib/music.h"
#include "winlib/palette.h"
#include "world/cell_flags.h"
#include "world/sample_slots.h"
#include "world/zone_remaps.h"

#include <gtest/gtest.h>
#include <mikmod.h>

#include <string>
#include <vector>

namespace {

using fixtures::bytes;

class ZoneResources : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::init());
    host::headless::reset();
    world::reset_zone_remaps();
  }
  void TearDown() override {
    sound_stop();
    world::free_samples();
    data::arc_close(archive);
  }
  void open_archive(const std::vector<fixtures::arc_member>& members) {
    const std::string path = dir / "zone.dta";
    ASSERT_TRUE(fixtures::write_file(path, fixtures::arc_build(members)));
    ASSERT_TRUE(data::arc_open(archive, path.c_str()));
  }
  temp_folder dir;
  data::data_archive archive;
};

// A grey ramp whose entry 255 is white and entry 200 the nearest to it.
bytes zone_palette() {
  bytes p(768);
  for (int i = 0; i < 256; ++i) p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = uint8_t(i / 2);
  p[3 * 200] = p[3 * 200 + 1] = p[3 * 200 + 2] = 250;
  p[3 * 255] = p[3 * 255 + 1] = p[3 * 255 + 2] = 255;
  return p;
}

bytes sprite_file(int sprites, std::vector<uint16_t> groups) {
  fixtures::sman_set set;
  set.rle = true;
  for (int i = 0; i < sprites; ++i)
    set.sprites.push_back(fixtures::sman_sprite_from(bytes(4, uint8_t(i + 1)), 2, 2, 0, 0, true));
  set.groups = std::move(groups);
  return fixtures::sman_write(set);
}

bytes tune(const char* title) {
  fixtures::mod_desc m;
  m.title = title;
  m.patterns.resize(1);
  return fixtures::mod_file(m);
}

TEST_F(ZoneResources, PaletteAndRemapsKeepClearOfColour255) {
  // Table 3 sends entry 9 to 255; entries 0 and 255 themselves are left.
  std::vector<fixtures::remap_bytes> pal(32, fixtures::shifted_remap(0));
  pal[3][9] = 255;
  pal[3][0] = 255;
  std::vector<fixtures::remap_bytes> light(16, fixtures::shifted_remap(1));
  open_archive({{"pal02.pcx", fixtures::pcx_write8(2, 2, bytes(4, 1), zone_palette())},
                {"pal02.xrf", fixtures::xrf_file(pal)},
                {"light02.xrf", fixtures::xrf_file(light)}});
  flow::zone_resources z;
  ASSERT_EQ(flow::load_zone_palette(1, z.palette), 1);
  EXPECT_EQ(z.palette[3 * 200], 250);
  EXPECT_EQ(flow::load_zone_palette(0, z.palette), 0);   // no pal01.pcx: kept
  EXPECT_EQ(z.palette[3 * 200], 250);

  EXPECT_EQ(flow::load_zone_remaps(1, z.palette), 2);   // no fog02.xrf
  EXPECT_EQ(world::zone_remaps.pal[3][9], 200);
  EXPECT_EQ(world::zone_remaps.pal[3][0], 255);
  EXPECT_EQ(world::zone_remaps.pal[3][255], 255);
  EXPECT_EQ(world::zone_remaps.light[2][10], 11);
  EXPECT_EQ(world::zone_remaps.light[2][254], 200);      // 254 + 1 = 255, moved
  EXPECT_EQ(world::zone_remaps.fog[5][10], 10);          // identity kept
}

TEST_F(ZoneResources, DarkIndexIsTheFirstGreyOffEntryZero) {
  bytes p = zone_palette();   // entry i is grey i / 2, but entry 0 is grey 1
  p[0] = p[1] = p[2] = 1;
  winlib::palette_range_t saved = winlib::palette_range;
  winlib::set_palrange(0, 256);
  EXPECT_EQ(flow::find_dark_index(p.data()), 4);   // greys 1 and 2 find entry 0 first
  winlib::set_palrange(1, 254);
  EXPECT_EQ(flow::find_dark_index(p.data()), 2);
  winlib::set_palrange(5, 0);                       // an empty range answers 0, not a hang
  EXPECT_EQ(flow::find_dark_index(p.data()), 0);
  winlib::palette_range = saved;
}

// The nine sprite files of zone `zone_digits`, each of its own size, in the
// order they are appended; "table.spr" holds two groups.
std::vector<fixtures::arc_member> zone_sprite_members(const std::string& zone_digits) {
  return {{"table.spr", sprite_file(3, {0, 2, 3})},  {"cells" + zone_digits + ".spr", sprite_file(5, {})},
          {"men.spr", sprite_file(4, {})},          {"items.spr", sprite_file(6, {0, 4, 6})},
          {"items.shd", sprite_file(2, {})},        {"help.spr", sprite_file(7, {})},
          {"bgnd" + zone_digits + ".spr", sprite_file(1, {})}, {"f7s.spr", sprite_file(8, {})},
          {"f7s.shd", sprite_file(9, {})}};
}

TEST_F(ZoneResources, SpriteFilesAppendInOrderAfterTheRunTimeMasks) {
  std::vector<fixtures::arc_member> members = zone_sprite_members("03");
  members.push_back({"cells01.spr", sprite_file(11, {})});   // another zone's: not read
  members.push_back({"g_font.spr", sprite_file(4, {})});
  open_archive(members);
  flow::zone_resources z;
  ASSERT_EQ(flow::load_zone_sprites(z, 2), 1);
  EXPECT_EQ(z.set.count(), 32 + 3 + 5 + 4 + 6 + 2 + 7 + 1 + 8 + 9);
  // Group 0 the run-time masks, 1-2 "table.spr", 3 the cells, 4 the figures,
  // 5-6 "items.spr", then one group a file.
  const std::vector<uint16_t> firsts = {0, 32, 34, 35, 40, 44, 48, 50, 52, 59, 60, 68, 77};
  EXPECT_EQ(z.set.groups, firsts);
  EXPECT_EQ(z.font.count(), 4);
}

TEST_F(ZoneResources, ASpriteFileThatDoesNotLoadEndsTheGameNamingIt) {
  const std::vector<fixtures::arc_member> all = zone_sprite_members("02");
  for (size_t missing = 0; missing < all.size(); ++missing) {
    std::vector<fixtures::arc_member> members = all;
    const std::string name = members[missing].name;
    members[missing].name = "other.spr";
    data::arc_close(archive);
    open_archive(members);
    flow::zone_resources z;
    EXPECT_WORLD_FATAL(flow::load_zone_sprites(z, 1), "unable to load sprite file '" + name + "'");
  }
  // A damaged file is refused as a missing one is.
  std::vector<fixtures::arc_member> members = all;
  members[2].data.resize(20);
  data::arc_close(archive);
  open_archive(members);
  flow::zone_resources z;
  EXPECT_WORLD_FATAL(flow::load_zone_sprites(z, 1), "unable to load sprite file 'men.spr'");
  // Without "g_font.spr" the combined set is whole and the font empty.
  data::arc_close(archive);
  open_archive(all);
  ASSERT_EQ(flow::load_zone_sprites(z, 1), 1);
  EXPECT_EQ(z.set.group_count(), 12);
  EXPECT_FALSE(z.font.valid());
}

TEST_F(ZoneResources, ZoneStartSetsTheOccupationFlagsAndLoadsInOrder) {
  std::vector<fixtures::remap_bytes> pal(32, fixtures::shifted_remap(0));
  pal[0][4] = 255;
  std::vector<fixtures::arc_member> members = zone_sprite_members("05");
  members.push_back({"pal05.pcx", fixtures::pcx_write8(2, 2, bytes(4, 1), zone_palette())});
  members.push_back({"pal05.xrf", fixtures::xrf_file(pal)});
  members.push_back({"cells01.spr", sprite_file(2, {})});
  members.push_back({"bgnd01.spr", sprite_file(1, {})});
  open_archive(members);
  flow::zone_resources z;
  flow::load_zone(z, 4, 0);
  EXPECT_EQ(world::cell_flags[236], 0x80020u);
  EXPECT_EQ(world::cell_flags[251], 0x100020u);   // the fifth zone's vents
  EXPECT_EQ(world::cell_flags[255], 0x30u);
  EXPECT_EQ(z.palette[3 * 200], 250);
  EXPECT_EQ(world::zone_remaps.pal[0][4], 200);   // remapped with the loaded palette
  EXPECT_EQ(z.set.count(), 32 + 45);
  EXPECT_EQ(world::samples_loaded(), 0);
  flow::load_zone(z, 0, 0);
  EXPECT_EQ(world::cell_flags[251], 0x2012u);
}

TEST_F(ZoneResources, SamplesOnlyWithTheEffectsVolumeUp) {
  fixtures::wav_desc tone;
  open_archive({{"door.waw", fixtures::wav_file(tone, fixtures::sine_pcm(tone, 500.0, 220))}});
  EXPECT_EQ(flow::load_zone_samples(0), 0);
  EXPECT_EQ(world::samples_loaded(), 0);
  const int loaded = flow::load_zone_samples(255);
  EXPECT_EQ(loaded, 44);   // the whole sample-name list
  EXPECT_EQ(world::samples_loaded(), loaded);
}

TEST_F(ZoneResources, ZoneMusicRunsOnAndScenesStartTheirOwn) {
  open_archive({{"game03.mod", tune("zone")}, {"password.mod", tune("pass")},
                {"gameover.mod", tune("over")}});
  ASSERT_EQ(sound_start(), 1);
  uint8_t state = flow::music_none;
  flow::start_level_music(state, flow::music_zone, 2, 240);
  EXPECT_EQ(state, flow::music_zone);
  ASSERT_NE(music_module(), nullptr);
  EXPECT_STREQ(music_module()->songname, "zone");
  EXPECT_EQ(music_get_volume(), 80u);
  MODULE* first = music_module();
  flow::start_level_music(state, flow::music_zone, 2, 240);
  EXPECT_EQ(music_module(), first);   // not loaded again

  flow::start_level_music(state, flow::music_password, 2, 240);
  EXPECT_EQ(state, flow::music_password);
  EXPECT_STREQ(music_module()->songname, "pass");
  EXPECT_EQ(music_get_volume(), 160u);
  flow::start_level_music(state, flow::music_zone, 2, 240);
  EXPECT_STREQ(music_module()->songname, "zone");
  flow::start_level_music(state, flow::music_game_over, 2, 240);
  EXPECT_STREQ(music_module()->songname, "over");

  // A saved volume of 0 loads nothing.
  uint8_t silent = flow::music_none;
  flow::start_level_music(silent, flow::music_zone, 2, 0);
  EXPECT_EQ(silent, flow::music_none);
}

TEST(RemapAvoid255, EntriesHolding255TakeTheNearestUsableColour) {
  std::vector<uint8_t> palette(768, 0);
  auto colour = [&](int i, uint8_t r, uint8_t g, uint8_t b) {
    palette[3 * i] = r;
    palette[3 * i + 1] = g;
    palette[3 * i + 2] = b;
  };
  colour(255, 40, 50, 60);
  colour(0, 40, 50, 60);    // equal, but never a candidate
  colour(99, 41, 50, 60);
  colour(200, 90, 90, 90);
  std::vector<uint8_t> tables(3 * 256);
  for (size_t i = 0; i < tables.size(); ++i) tables[i] = static_cast<uint8_t>(i % 200);
  for (int t : {0, 1, 2})
    for (int i : {0, 1, 128, 254, 255}) tables[t * 256 + i] = 255;
  std::vector<uint8_t> want = tables;
  for (int t : {0, 1})   // the third table is beyond the count
    for (int i : {1, 128, 254}) want[t * 256 + i] = 99;
  winlib::set_palrange(10, 236);
  flow::remap_avoid_255(tables.data(), palette.data(), 2);
  EXPECT_EQ(tables, want);
  EXPECT_EQ(winlib::palette_range.first, 10);   // the caller's range is left as it was
  EXPECT_EQ(winlib::palette_range.count, 236);
  winlib::set_palrange(1, 255);
}

}  // namespace
