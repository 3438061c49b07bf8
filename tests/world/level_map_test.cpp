/*
 * Builds level files in memory with jlev_writer, loads them and checks the level_map that comes
 * out: layer sizes, cell positions, refusal reasons and lookups beyond the edges. Bytes go
 * straight to parse_level through parse, or by file name through load_level, which the tests feed
 * from memory_files or a real folder. Both loaders answer 1 or 0, and a refused load leaves the
 * map unloaded even if it held a level before.
 */
#include "world/level_map.h"

#include "fixtures/jlev_writer.h"
#include "fixtures/temp_folder.h"
#include "tests/kit/memory_files.h"
#include "world/cell_flags.h"

#include <gtest/gtest.h>

namespace {

using fixtures::jlev_writer;
using namespace world;

int parse(level_map& map, const fixtures::bytes& b, std::string* why = nullptr) {
  return parse_level(map, b.data(), b.size(), why);
}

TEST(LevelMap, LoadsLayersPresentOrAbsent) {
  struct layers_case {
    bool b, c;
  };
  // The second and third layers are optional and independent, so the four combinations are tried.
  for (layers_case lc : {layers_case{false, false}, {true, false}, {false, true}, {true, true}}) {
    jlev_writer w(40, 26);
    w.cell(3, 4, 7).with_b(lc.b).with_c(lc.c);
    if (lc.b) w.second(5, 6, 8);
    // The last cell of a 40 x 26 map, index 25 * 40 + 39 = 1039 of 1040, shows a layer cut short.
    if (lc.c) w.object(39, 25, 9);
    level_map map;
    ASSERT_EQ(parse(map, w.build()), 1);
    EXPECT_EQ(map.width, 40);
    EXPECT_EQ(map.height, 26);
    EXPECT_EQ(map.layer_a.size(), 40u * 26);
    // Cells lie row by row: column 3 of row 4 is at 4 * 40 + 3 = 163.
    EXPECT_EQ(map.layer_a[4 * 40 + 3], 7);
    EXPECT_EQ(map.has_b(), lc.b);
    EXPECT_EQ(map.has_c(), lc.c);
    if (lc.b) {
      EXPECT_EQ(map.layer_b[6 * 40 + 5], 8);
    }
    if (lc.c) {
      EXPECT_EQ(map.layer_c[25 * 40 + 39], 9);
    }
    // Sprite slots cover 24 rows only, here 960 of them for a map of 1040 cells.
    EXPECT_EQ(map.sprite_a.size(), 40u * 24);
    EXPECT_EQ(map.sprite_shadow.size(), 40u * 24);
    EXPECT_EQ(map.sprite_b[0], -1);
  }
}

TEST(LevelMap, RefusesBadFilesWithAClearReasonAndLeavesTheMapEmpty) {
  fixtures::bytes good = jlev_writer().with_b().with_c().build();
  struct bad_case {
    fixtures::bytes bytes;
    const char* why;
  };
  // Works on a copy, so each case spoils a single byte of the good file.
  auto with_byte = [&](size_t at, uint8_t v) {
    fixtures::bytes b = good;
    b[at] = v;
    return b;
  };
  std::vector<bad_case> cases = {
      {with_byte(0, 'X'), "not a JLEV level map"},
      {with_byte(3, 'v'), "not a JLEV level map"},
      {fixtures::bytes(good.begin(), good.begin() + 20), "level map header is short"},
      {fixtures::bytes(good.begin(), good.end() - 1), "level map layers are short"},
      {jlev_writer(36, 24).build(), "level map is narrower than 37 columns"},
      {jlev_writer(37, 23).build(), "level map is lower than 24 rows"},
      {with_byte(12, 3), "level map layers are short"},
  };
  // Starts from a file without the optional layers: with byte 12 set to 3 it must be refused for
  // having too little layer data.
  cases[6].bytes = jlev_writer().build();
  cases[6].bytes[12] = 3;
  for (const bad_case& c : cases) {
    level_map map;
    // Fills the map first, so the empty layers below prove that the refusal cleared it.
    ASSERT_EQ(parse(map, jlev_writer().with_c().build()), 1);
    std::string why;
    EXPECT_EQ(parse(map, c.bytes, &why), 0) << c.why;
    EXPECT_EQ(why, c.why);
    EXPECT_FALSE(map.loaded());
    EXPECT_TRUE(map.layer_c.empty());
    EXPECT_TRUE(map.sprite_a.empty());
  }
}

TEST(LevelMap, LoadingASecondMapReplacesTheFirst) {
  kit::memory_files files;
  files.add("l1_01-01.lev", jlev_writer(50, 24).with_b().build());
  files.add("l1_01-02.lev", jlev_writer(37, 30).build());
  level_map map;
  ASSERT_EQ(load_level(map, "l1_01-01.lev"), 1);
  EXPECT_TRUE(map.has_b());
  ASSERT_EQ(load_level(map, "l1_01-02.lev"), 1);
  EXPECT_FALSE(map.has_b());
  EXPECT_EQ(map.width, 37);
  EXPECT_EQ(map.sprite_a.size(), 37u * 24);
  std::string why;
  EXPECT_EQ(load_level(map, "missing.lev", &why), 0);
  EXPECT_FALSE(map.loaded());
}

TEST(LevelMap, LookupsOutsideTheMapAnswerASolidWall) {
  clear_cell_tables();
  cell_flags[5] = cell_floor;
  cell_flags[6] = cell_ladder;
  level_map map;
  ASSERT_EQ(parse(map, jlev_writer(37, 26).cell(36, 25, 5).second(0, 0, 6).build()), 1);
  EXPECT_EQ(cell_flags_at(map, 36, 25), uint32_t{cell_floor});
  EXPECT_EQ(cell_flags_b_at(map, 0, 0), uint32_t{cell_ladder});
  // One step over each edge, then far out. Unchecked, column 37 of row 0 would be index 37, which
  // is column 0 of row 1.
  for (auto [x, y] : {std::pair{-1, 0}, {37, 0}, {0, -1}, {0, 26}, {-30000, 30000}}) {
    EXPECT_EQ(cell_flags_at(map, x, y), uint32_t{cell_solid});
    EXPECT_EQ(cell_flags_b_at(map, x, y), uint32_t{cell_solid});
    EXPECT_EQ(cell_code_at(map, x, y), 0);
    set_cell_code(map, x, y, 9);   // dropped
    EXPECT_EQ(sprite_slot_at(map, map.sprite_a, x, y), nullptr);
  }
  // Row 24 is inside this 26-row map and still has no slot.
  EXPECT_EQ(sprite_slot_at(map, map.sprite_a, 0, 24), nullptr);   // slots hold rows 0-23
  ASSERT_NE(sprite_slot_at(map, map.sprite_a, 36, 23), nullptr);

  level_map no_b;
  ASSERT_EQ(parse(no_b, jlev_writer().build()), 1);
  // Inside the map, a missing second layer answers no flags rather than a wall.
  EXPECT_EQ(cell_flags_b_at(no_b, 3, 3), 0u);
  level_map empty;
  EXPECT_EQ(cell_flags_at(empty, 0, 0), uint32_t{cell_solid});
}

}  // namespace

namespace {

TEST(LevelMap, ReadsPlainFilesThroughTheArchiveLayer) {
  temp_folder dir;
  ASSERT_TRUE(fixtures::write_file(dir / "l1_01-01.lev", jlev_writer(38, 24).with_c().build()));
  world::level_map map;
  ASSERT_EQ(world::load_level(map, (dir / "l1_01-01.lev").c_str()), 1);
  EXPECT_EQ(map.width, 38);
  EXPECT_TRUE(map.has_c());
}

}  // namespace
