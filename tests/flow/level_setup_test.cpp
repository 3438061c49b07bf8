// Level file names, the object factory and the walk over a level's map.
#include "flow/level_setup.h"
#include "flow/object_factory.h"
#include "tests/kit/headless_panel.h"
#include "fixtures/cells_writer.h"
#include "fixtures/order_writer.h"
#include "tests/kit/test_world.h"
#include "world/balloons.h"
#include "world/bonus.h"
#include "world/cage.h"
#include "world/captive_pod.h"
#include "world/cell_flags.h"
#include "world/heavy_door.h"
#include "world/hint_hand.h"
#include "world/house_cover.h"
#include "world/ladder.h"
#include "world/object_table.h"
#include "world/padlock.h"
#include "world/patroller.h"
#include "world/pipe_source.h"
#include "world/player.h"
#include "world/policy.h"
#include "world/vent.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace {

using flow::level_kind;

TEST(LevelNames, KindPlayersModeZoneAndLevel) {
  struct { level_kind kind; int players; bool rivalry; int zone, level; const char* name; } cases[] = {
      {level_kind::play, 1, false, 0, 0, "l1_01-01.lev"},
      {level_kind::password, 2, false, 2, 3, "d2c03-04.lev"},
      {level_kind::game_over, 2, true, 4, 7, "o2r05.lev"},
      {level_kind::game_over, 1, false, 1, 0, "o1_02.lev"},
      {level_kind::play, 2, true, 4, 9, "l2r05-10.lev"},
      {level_kind::play, 1, true, 0, 0, "l1_01-01.lev"},  // rivalry needs two players
  };
  for (auto c : cases)
    EXPECT_EQ(flow::level_file_name(c.kind, c.players, c.rivalry, c.zone, c.level), c.name);
}

TEST(LevelNames, OrderListAndCellsFile) {
  EXPECT_EQ(flow::order_list_name("l1_01-01.lev"), "l1_01-01.txt");
  EXPECT_EQ(flow::order_list_name("a.b.lev"), "a.txt");
  EXPECT_EQ(flow::order_list_name("noext"), "noext.txt");
  EXPECT_EQ(flow::cells_file_name(0), "zone01.txt");
  EXPECT_EQ(flow::cells_file_name(4), "zone05.txt");
}

// The objects in slot order, as type names.
std::vector<const std::type_info*> table_types() {
  std::vector<const std::type_info*> out;
  for (int i = 0; i < world::object_table.count; ++i)
    if (world::game_object* o = world::man_at(i)) out.push_back(&typeid(*o));
  return out;
}

TEST(ObjectFactory, EachCodeMakesItsClassWithItsVariant) {
  struct { uint8_t code; const std::type_info& type; } cases[] = {
      {41, typeid(world::ladder)},    {64, typeid(world::bonus)},     {101, typeid(world::bonus)},
      {107, typeid(world::balloons)}, {18, typeid(world::heavy_door)}, {72, typeid(world::hint_hand)},
      {27, typeid(world::patroller)}, {90, typeid(world::house_cover)}, {122, typeid(world::captive_pod)},
  };
  for (auto c : cases) {
    kit::test_world w;
    flow::placement p;
    EXPECT_EQ(flow::place_object(p, c.code, 5, 10), 1) << int(c.code);
    auto types = table_types();
    ASSERT_EQ(types.size(), 1u) << int(c.code);
    EXPECT_EQ(*types[0], c.type) << int(c.code);
    EXPECT_EQ(w.cell_of(*world::man_at(0)), (kit::cell{5, 10})) << int(c.code);
  }
}

TEST(ObjectFactory, CageCodesPutPadlockAndCageOnTheCellAbove) {
  kit::test_world w;
  flow::placement p;
  EXPECT_EQ(flow::place_object(p, 58, 7, 12), 2);
  auto types = table_types();
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(*types[0], typeid(world::padlock));
  EXPECT_EQ(*types[1], typeid(world::cage));
  EXPECT_EQ(w.cell_of(*world::man_at(0)), (kit::cell{7, 11}));
  EXPECT_EQ(w.cell_of(*world::man_at(1)), (kit::cell{7, 11}));
}

TEST(ObjectFactory, EmptyCodesCreateNothing) {
  kit::test_world w;
  flow::placement p;
  for (int code : {0, 3, 4, 29, 34, 39, 49, 98, 99, 114, 121, 123, 127, 144, 255})
    EXPECT_EQ(flow::place_object(p, uint8_t(code), 5, 5), 0) << code;
  EXPECT_EQ(world::object_table.count, 0);
}

TEST(ObjectFactory, VentsAndSourcesTakeTheirVariantFromTheCode) {
  kit::test_world w;
  flow::placement p;
  EXPECT_EQ(flow::place_object(p, 112, 5, 5), 1);
  EXPECT_EQ(flow::place_object(p, 131, 8, 5), 1);
  auto types = table_types();
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(*types[0], typeid(world::vent));
  EXPECT_EQ(*types[1], typeid(world::pipe_source));
}

TEST(ObjectFactory, PlayersOnlyWhenInTheGameWithLives) {
  struct { int players; uint8_t lives0, lives1; int placed; uint8_t state0, state1; } cases[] = {
      {1, 3, 3, 1, 1, 0},  // one player: the player-two code is ignored
      {2, 3, 3, 2, 1, 1},
      {2, 0, 2, 1, 0, 1},  // no lives left: not placed
  };
  for (auto c : cases) {
    kit::headless_panel panels;  // outlives the world, whose end deletes the players
    kit::test_world w;
    flow::placement p;
    p.players = c.players;
    p.lives[0] = c.lives0;
    p.lives[1] = c.lives1;
    flow::place_object(p, 1, 3, 10);
    flow::place_object(p, 2, 6, 10);
    EXPECT_EQ(p.players_in_play, c.placed);
    EXPECT_EQ(p.player_state[0], c.state0);
    EXPECT_EQ(p.player_state[1], c.state1);
    EXPECT_EQ(int(kit::test_world::objects_of_kind(world::kind_player).size()), c.placed);
  }
}

struct backdrop_cells {
  std::vector<std::pair<int, flow::cell_position>> drawn;
  static void sink(void* self, int mask, const flow::cell_position& at) {
    static_cast<backdrop_cells*>(self)->drawn.push_back({mask, at});
  }
};

TEST(LevelWalk, SettlesLayersDrawsCellsAndCreatesObjectsBottomUp) {
  kit::test_world w;
  w.map(fixtures::jlev_writer()
            .with_b()
            .with_c()
            .second(4, 5, 9)          // alone in layer B: moves to layer A
            .cell(6, 5, 12)           // value 8 above value 2: swapped
            .second(6, 5, 13)
            .cell(8, 7, 20)           // background: into the static picture
            .object(3, 20, 41)
            .object(3, 2, 17)
            .object(0, 10, 41));      // column 0 is the border: nothing
  w.define(12, 0, 8).define(13, 0, 2).define(9, 0, 1).define(20, world::cell_background);
  flow::placement p;
  backdrop_cells backdrop;
  world::level_map& m = world::current_map;
  EXPECT_EQ(flow::place_level_objects(m, p, backdrop_cells::sink, &backdrop), 2);
  EXPECT_EQ(world::cell_code_at(m, 4, 5), 9);
  EXPECT_EQ(m.layer_b[5 * m.width + 4], 0);
  EXPECT_EQ(world::cell_code_at(m, 6, 5), 13);
  EXPECT_EQ(m.layer_b[5 * m.width + 6], 12);

  // Each layer's slot follows its code through the swap.
  const int cells = w.scene().group_first(2);
  int16_t a = *world::sprite_slot_at(m, m.sprite_a, 6, 5);
  int16_t b = *world::sprite_slot_at(m, m.sprite_b, 6, 5);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(w.scene().sprite(a).mask, cells + 13);
  EXPECT_EQ(w.scene().sprite(b).mask, cells + 12);
  EXPECT_TRUE(w.scene().visible(a));
  flow::cell_position at = flow::cell_sprite_position(12, 6, 5);
  EXPECT_EQ(w.scene().sprite(b).x, at.x);
  EXPECT_EQ(w.scene().sprite(b).z, at.z);
  EXPECT_EQ(*world::sprite_slot_at(m, m.sprite_a, 5, 5), -1);   // empty cell

  ASSERT_EQ(backdrop.drawn.size(), 1u);
  EXPECT_EQ(backdrop.drawn[0].first, cells + 20);
  EXPECT_EQ(backdrop.drawn[0].second, flow::cell_sprite_position(20, 8, 7));
  EXPECT_EQ(*world::sprite_slot_at(m, m.sprite_a, 8, 7), -1);

  // Row 20 is walked before row 2: the ladder takes the first slot.
  auto types = table_types();
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(*types[0], typeid(world::ladder));
}

TEST(LevelWalk, ShadowsFallOnCellsBelowThatTakeThem) {
  kit::test_world w;
  w.map(fixtures::jlev_writer().with_b().cell(5, 8, 30).cell(5, 9, 31).second(9, 8, 30).cell(9, 9, 32));
  w.define(30, world::cell_casts_shadow).define(31, world::cell_takes_shadow).define(32, 0);
  flow::placement p;
  world::level_map& m = world::current_map;
  flow::place_level_objects(m, p);
  int16_t shadow = *world::sprite_slot_at(m, m.sprite_shadow, 5, 9);
  ASSERT_GE(shadow, 0);
  const world::sprite_record& s = w.scene().sprite(shadow);
  EXPECT_EQ(s.x, 20 * 5 + 38);
  EXPECT_EQ(s.y, 24 * 9 + 7);
  EXPECT_EQ(s.z, 16 * (130 + 612 - 227 - 32) + 2);
  EXPECT_EQ(s.mask, w.scene().group_first(8));
  EXPECT_EQ(s.drawer, w.scene().drawer_slot(world::drawer_kind::pal_glass));
  EXPECT_TRUE(w.scene().has_flag(shadow, world::policy::sprite_flags.translucent));
  EXPECT_EQ(*world::sprite_slot_at(m, m.sprite_shadow, 9, 9), -1);   // cell below takes none
}

TEST(LevelWalk, BorderCellsGoToTheBackdrop) {
  kit::test_world w;
  w.map(fixtures::jlev_writer().cell(0, 4, 7).cell(12, 23, 8));
  backdrop_cells backdrop;
  flow::draw_border(world::current_map, backdrop_cells::sink, &backdrop);
  ASSERT_EQ(backdrop.drawn.size(), 22u + 36u);
  const int cells = w.scene().group_first(2);
  EXPECT_EQ(backdrop.drawn[0].first, cells);   // (0, 22): code 0 drawn too
  EXPECT_EQ(backdrop.drawn[18].first, cells + 7);   // (0, 4)
  EXPECT_EQ(backdrop.drawn[18].second, flow::cell_sprite_position(7, 0, 4));
  EXPECT_EQ(backdrop.drawn[22 + 11].first, cells + 8);   // (12, 23)
}

}  // namespace

namespace {

fixtures::bytes text_bytes(const std::string& s) { return fixtures::bytes(s.begin(), s.end()); }

TEST(LevelFiles, MapOrdersAndCellsOfTheLevel) {
  kit::test_world w;
  w.add<kit::test_object>(3, 3);
  w.files()
      .add("l1_02-03.lev", fixtures::jlev_writer().with_c().object(4, 4, 41).build())
      .add("l1_02-03.txt", text_bytes(fixtures::order_writer().time(90).text()))
      .add("l1_02-04.lev", fixtures::jlev_writer().build())
      .add("l1_02-04.txt", text_bytes("no time line\n"))
      .add("zone02.txt", text_bytes(fixtures::cells_writer().define(7, "w", 4).text()));
  int32_t time = 0;
  ASSERT_TRUE(flow::load_level_files("l1_02-03.lev", 1, time));
  EXPECT_EQ(world::object_table.count, 0);   // the last level's objects are gone
  EXPECT_EQ(time, 90);
  EXPECT_EQ(world::current_map.layer_c[4 * 37 + 4], 41);
  EXPECT_EQ(world::cell_values[7], 4);
  ASSERT_TRUE(flow::load_level_files("l1_02-04.lev", 1, time));
  EXPECT_EQ(time, 150);

  EXPECT_FALSE(flow::load_level_files("l1_02-05.lev", 1, time));
  w.files().add("l1_02-06.lev", fixtures::jlev_writer().build());
  EXPECT_WORLD_FATAL(flow::load_level_files("l1_02-06.lev", 1, time), "error opening order-list file");
  w.files().add("l1_02-06.txt", text_bytes("x\n"));
  EXPECT_WORLD_FATAL(flow::load_level_files("l1_02-06.lev", 4, time), "error opening cells definition file");
}

TEST(LevelFiles, MissingLevelsAdvanceUntilTheZoneEnds) {
  int level = 7;
  EXPECT_TRUE(flow::skip_missing_level(level));
  EXPECT_EQ(level, 8);
  EXPECT_TRUE(flow::skip_missing_level(level));
  EXPECT_FALSE(flow::skip_missing_level(level));
  EXPECT_EQ(level, 10);
}

TEST(CellSprites, ValueMovesTheSpriteUpRightAndBehind) {
  kit::test_world w;
  w.define(3, 0, 0).define(4, 0, 17).define(5, 0, -9);
  EXPECT_EQ(flow::cell_sprite_position(3, 2, 5), (flow::cell_position{70, 131, 16 * (70 + 612 - 131)}));
  // Value 17: bit 0 dropped for the offset but not for the depth.
  EXPECT_EQ(flow::cell_sprite_position(4, 2, 5),
            (flow::cell_position{78, 127, 16 * (70 + 612 - 131 - 34)}));
  // Negative values truncate toward zero.
  EXPECT_EQ(flow::cell_sprite_position(5, 0, 0),
            (flow::cell_position{30 - 5, 11 + 3, 16 * (30 + 612 - 11 + 18)}));
}

}  // namespace
