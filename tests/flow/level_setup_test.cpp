// Level file names, the object factory and the walk over a level's map.
#include "flow/level_setup.h"
#include "flow/object_factory.h"
#include "fixtures/cells_writer.h"
#include "fixtures/order_writer.h"
#include "tests/kit/headless_panel.h"
#include "tests/kit/test_world.h"
#include "world/balloons.h"
#include "world/bonus.h"
#include "world/boulder.h"
#include "world/cage.h"
#include "world/captive.h"
#include "world/captive_pod.h"
#include "world/cell_flags.h"
#include "world/creature.h"
#include "world/decoration.h"
#include "world/door.h"
#include "world/door_key.h"
#include "world/exit_door.h"
#include "world/fire_creature.h"
#include "world/flame.h"
#include "world/gate.h"
#include "world/ghost.h"
#include "world/heavy_door.h"
#include "world/hint_hand.h"
#include "world/house_cover.h"
#include "world/isle.h"
#include "world/ladder.h"
#include "world/lever.h"
#include "world/lift.h"
#include "world/loose_block.h"
#include "world/object_table.h"
#include "world/padlock.h"
#include "world/patroller.h"
#include "world/pipe_source.h"
#include "world/player.h"
#include "world/policy.h"
#include "world/push_block.h"
#include "world/rotator.h"
#include "world/scene.h"
#include "world/snapper.h"
#include "world/sphere_hole.h"
#include "world/switch.h"
#include "world/transport.h"
#include "world/vent.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using flow::level_kind;

// Zone and level go in counted from zero and come out counted from one in two digits, so zone 2,
// level 3 becomes 03-04. After the kind's letter and the number of players comes r for two-player
// rivalry, c for two players without it, or _ for one player. A game_over name carries no level:
// the 7 in the third row leaves no trace.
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

// The name is cut at its first dot, so a.b.lev gives a.txt and not a.b.txt, while a name without a
// dot just gains the ending. Cells files depend on the zone alone, so the levels of a zone share
// one.
TEST(LevelNames, OrderListAndCellsFile) {
  EXPECT_EQ(flow::order_list_name("l1_01-01.lev"), "l1_01-01.txt");
  EXPECT_EQ(flow::order_list_name("a.b.lev"), "a.txt");
  EXPECT_EQ(flow::order_list_name("noext"), "noext.txt");
  EXPECT_EQ(flow::cells_file_name(0), "zone01.txt");
  EXPECT_EQ(flow::cells_file_name(4), "zone05.txt");
}

// The objects in slot order, as types.
std::vector<const std::type_info*> table_types() {
  // The type_info objects live until the program ends, so the pointers stay good after the world
  // that held the objects is gone.
  std::vector<const std::type_info*> out;
  // A slot below count may be empty and is passed over, so an index into the result is a rank
  // among the objects present, not a slot number.
  for (int i = 0; i < world::object_table.count; ++i)
    if (world::game_object* o = world::man_at(i)) out.push_back(&typeid(*o));
  return out;
}

// What a level object keeps of its constructor's arguments, class by class.
std::vector<long> arguments(const world::game_object& o) {
  using namespace world;
  // The casts are separate ifs, not a chain, so an object that matches several classes adds values
  // for each. A class not named here gives an empty list: an argument it takes goes unchecked
  // until a line is added.
  std::vector<long> a;
  if (auto* c = dynamic_cast<const creature*>(&o)) a.push_back(c->house_depth);
  if (auto* p = dynamic_cast<const player*>(&o)) a.push_back(p->number);
  if (auto* d = dynamic_cast<const door*>(&o)) a.push_back(d->variant);
  if (auto* k = dynamic_cast<const door_key*>(&o)) a.push_back(k->colour);
  if (auto* h = dynamic_cast<const heavy_door*>(&o)) a.insert(a.end(), {h->open, h->fixed_z});
  if (auto* p = dynamic_cast<const patroller*>(&o)) a.push_back(p->variant);
  if (auto* f = dynamic_cast<const fire_creature*>(&o)) a.push_back(f->frame_position);   // travel direction
  if (auto* l = dynamic_cast<const ladder*>(&o)) a.push_back(l->length);
  if (auto* h = dynamic_cast<const hint_hand*>(&o)) a.insert(a.end(), {h->hand_direction, h->lifetime});
  if (auto* b = dynamic_cast<const bonus*>(&o)) a.push_back(b->value);
  if (auto* b = dynamic_cast<const balloons*>(&o)) a.push_back(b->count);
  if (auto* h = dynamic_cast<const house_cover*>(&o)) a.insert(a.end(), {h->block_index, h->watch_all});
  if (auto* v = dynamic_cast<const vent*>(&o)) a.push_back(v->pointing);
  if (auto* s = dynamic_cast<const pipe_source*>(&o)) a.insert(a.end(), {s->colour, s->level});
  if (auto* r = dynamic_cast<const rotator*>(&o)) a.push_back(r->orientation);
  if (auto* r = dynamic_cast<const rotator_arm*>(&o)) a.push_back(r->arm_orientation);
  if (auto* p = dynamic_cast<const padlock*>(&o)) a.push_back(p->colour);
  return a;
}

// Every object in the table, in slot order: class, cell, kind, the mask its
// sprite shows (which tells a hand's style and a balloon's colours) and its arguments.
std::string objects_made() {
  std::ostringstream out;
  for (int i = 0; i < world::object_table.count; ++i) {
    const world::game_object* o = world::man_at(i);
    // Empty slots leave no line, so two tables compare equal when they hold the same objects in
    // the same order, even if their gaps differ.
    if (!o) continue;
    // A negative sprite index means the object has no sprite; the text then shows -1 and scene_get
    // is not called.
    const int mask = o->sprite >= 0 ? world::scene_get(o->sprite).mask : -1;
    // The class name is spelled however the compiler likes, which is enough because both texts
    // compared come from the same run. The cast makes kind print as a number.
    out << typeid(*o).name() << " at " << o->cell_x << "," << o->cell_y << " kind " << int(o->kind)
        << " mask " << mask << " (";
    for (long a : arguments(*o)) out << " " << a;
    out << " )\n";
  }
  return out.str();
}

// The placement table: what each object-layer code at (c, r) must create,
// built here directly. Codes not listed create nothing.
using settings = flow::placement;
// Both ends of the range belong to it. count is compared with what place_object returns, while the
// objects themselves are compared through objects_made, so a row must be right in both respects.
struct placed {
  int first, last;
  int count;   // the objects the code creates itself
  void (*make)(int code, int c, int r, const settings& p);
};
// The parameters without names are unused, but the signature has to match the pointer in
// placed::make.
template <class T>
void plain(int, int c, int r, const settings&) {
  world::spawn<T>(c, r);
}
// T with the code's distance from `Base` as its one argument after the cell.
template <class T, int Base, class Arg = int>
void offset(int code, int c, int r, const settings&) {
  // Code 11 with Base 8 spawns a door_key with 3. A Base just below the range, as 105 for the
  // balloons, makes the argument start at 1 instead of 0.
  world::spawn<T>(c, r, Arg(code - Base));
}
// T with a fixed argument.
template <class T, int Arg>
void fixed(int, int c, int r, const settings&) {
  // Used where codes of one class are not neighbours: patroller codes 24 and 27 need 0 and 1,
  // which no single Base could give.
  world::spawn<T>(c, r, Arg);
}
// Base shifts four ranges of codes onto one run of directions: 50 to 53 give 0 to 3, 70 to 73 give
// 4 to 7, 78 to 81 give 8 to 11, and 74 to 77 give 12 to 15.
template <int Base>
void hand(int code, int c, int r, const settings&) {
  world::spawn<world::hint_hand>(c, r, code - Base, 0);
}
// The zone is handed on because whether the door keeps a fixed draw order depends on it; the scene
// settings of the test below pick the zone where it does.
template <int Open>
void heavy_door(int, int c, int r, const settings& p) {
  world::spawn<world::heavy_door>(c, r, uint8_t(Open), p.zone_index);
}
// One code makes two objects, both one row above its own cell: code 60 at (5, 10) spawns a padlock
// with 4 and then a cage at (5, 9). The order matters, because objects_made lists by slot.
void cage(int code, int c, int r, const settings&) {
  world::spawn<world::padlock>(c, r - 1, code - 56);
  world::spawn<world::cage>(c, r - 1);
}
// Codes 82 to 97 give blocks 0 to 15. The last argument comes from the settings, so the same code
// is expected to differ between a play level and a scene.
void house_cover(int code, int c, int r, const settings& p) {
  world::spawn<world::house_cover>(c, r, code - 82, p.scene ? 1 : 0);
}

// The ranges do not overlap. Bonus codes fall in two runs with different bases, 64 to 69 giving 0
// to 5 and 100 to 105 giving 8 to 13, so no code here makes a bonus with 6 or 7.
const placed placement_table[] = {
    {1, 2, 1, offset<world::player, 1, uint8_t>},
    {5, 5, 1, plain<world::lift>},
    {6, 7, 1, offset<world::door, 6, uint8_t>},
    {8, 15, 1, offset<world::door_key, 8>},
    {16, 16, 1, fixed<world::captive, 0>},
    {17, 17, 1, plain<world::push_block>},
    {18, 18, 1, heavy_door<0>},
    {19, 19, 1, plain<world::isle>},
    {20, 20, 1, heavy_door<1>},
    {21, 21, 1, plain<world::loose_block>},
    {22, 22, 1, plain<world::boulder>},
    {23, 23, 1, fixed<world::captive, 1>},
    {24, 24, 1, fixed<world::patroller, 0>},
    {25, 25, 1, plain<world::flame>},
    {26, 26, 1, plain<world::snapper>},
    {27, 27, 1, fixed<world::patroller, 1>},
    {28, 28, 1, plain<world::ghost>},
    {30, 31, 1, offset<world::fire_creature, 30>},
    {32, 32, 1, plain<world::gate>},
    {33, 33, 1, plain<world::exit_door>},
    {35, 35, 1, plain<world::sphere_hole>},
    {36, 36, 1, plain<world::lever>},
    {37, 37, 1, plain<world::switcher>},
    {38, 38, 1, plain<world::transport>},
    {40, 47, 1, offset<world::ladder, 40, uint8_t>},
    {48, 48, 1, plain<world::decoration>},
    {50, 53, 1, hand<50>},
    {54, 55, 1, offset<world::rotator, 54, uint8_t>},
    {56, 63, 2, cage},
    {64, 69, 1, offset<world::bonus, 64>},
    {70, 73, 1, hand<66>},
    {74, 77, 1, hand<62>},
    {78, 81, 1, hand<70>},
    {82, 97, 1, house_cover},
    {100, 105, 1, offset<world::bonus, 92>},
    {106, 109, 1, offset<world::balloons, 105>},
    {110, 113, 1, offset<world::vent, 110>},
    {122, 122, 1, plain<world::captive_pod>},
    {128, 143, 1, offset<world::pipe_source, 128>},
};

// Null means the code has no row, which the test below turns into an expected count of 0 and an
// empty list of objects.
const placed* placed_for(int code) {
  for (const placed& p : placement_table)
    if (code >= p.first && code <= p.last) return &p;
  return nullptr;
}

// Every code, in a play level of zone 1 and in a scene level of the zone
// whose heavy doors keep their draw order: the factory makes exactly what the
// table makes, with the same arguments.
TEST(ObjectFactory, EveryCodeMakesWhatThePlacementTableSays) {
  settings play, scene;
  // Both players must be in the game with lives left. The factory would otherwise pass over code 1
  // or 2, while the table's make, which does not look at lives, would still spawn the player.
  play.players = scene.players = 2;
  play.lives[0] = play.lives[1] = scene.lives[0] = scene.lives[1] = 3;
  scene.scene = true;
  scene.zone_index = world::heavy_door_fixed_z_zone;
  for (const settings& s : {play, scene})
    for (int code = 0; code < 256; ++code) {
      SCOPED_TRACE(testing::Message() << "code " << code << (s.scene ? " in a scene" : ""));
      const placed* row = placed_for(code);
      std::string expected;
      {
        // The block ends the first world before the second is built. The object table is global,
        // so the expected text has to be taken inside the block, and the factory then works in a
        // world of its own.
        kit::headless_panel panels;   // outlives the world, whose end deletes the players
        kit::test_world w;
        if (row) row->make(code, 5, 10, s);
        expected = objects_made();
      }
      kit::headless_panel panels;
      kit::test_world w;
      // place_object updates the settings it is given, the players in play among them, so it works
      // on a copy and the next code starts from the same values.
      settings p = s;
      EXPECT_EQ(flow::place_object(p, uint8_t(code), 5, 10), row ? row->count : 0);
      EXPECT_EQ(objects_made(), expected);
    }
}

TEST(ObjectFactory, PlayersOnlyWhenInTheGameWithLives) {
  // Columns: players in the game, lives of each, then the expected number placed and the expected
  // state of each, 1 for a placed player and 0 for one passed over.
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
    // The counter in the settings and the objects in the world are checked apart, so a player
    // counted but not created would show.
    EXPECT_EQ(int(kit::test_world::objects_of_kind(world::kind_player).size()), c.placed);
  }
}

// The walk takes a plain function pointer and a void pointer, so sink is static and finds its
// recorder through self. Calls are kept in order, which the border test relies on.
struct backdrop_cells {
  std::vector<std::pair<int, flow::cell_position>> drawn;
  static void sink(void* self, int mask, const flow::cell_position& at) {
    static_cast<backdrop_cells*>(self)->drawn.push_back({mask, at});
  }
};

TEST(LevelWalk, SettlesLayersDrawsCellsAndCreatesObjectsBottomUp) {
  kit::test_world w;
  // cell writes layer A, second layer B and object layer C.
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
  // The arguments of define are the code, its flags and its value.
  w.define(12, 0, 8).define(13, 0, 2).define(9, 0, 1).define(20, world::cell_background);
  flow::placement p;
  backdrop_cells backdrop;
  world::level_map& m = world::current_map;
  // The two objects are the ladder of code 41 and the push_block of code 17; the code in column 0
  // adds nothing to the count.
  EXPECT_EQ(flow::place_level_objects(m, p, backdrop_cells::sink, &backdrop), 2);
  EXPECT_EQ(world::cell_code_at(m, 4, 5), 9);
  EXPECT_EQ(m.layer_b[5 * m.width + 4], 0);
  // The code with the lower value ends in layer A: 13 with value 2 in front of 12 with value 8.
  EXPECT_EQ(world::cell_code_at(m, 6, 5), 13);
  EXPECT_EQ(m.layer_b[5 * m.width + 6], 12);

  // Each layer's slot follows its code through the swap.
  const int cells = w.scene().group_first(2);
  int16_t a = *world::sprite_slot_at(m, m.sprite_a, 6, 5);
  int16_t b = *world::sprite_slot_at(m, m.sprite_b, 6, 5);
  // A slot of -1 means the cell has no sprite, so this must hold before the slots are used as
  // indices.
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(w.scene().sprite(a).mask, cells + 13);
  EXPECT_EQ(w.scene().sprite(b).mask, cells + 12);
  EXPECT_TRUE(w.scene().visible(a));
  // The position follows the code's own value, 8 for code 12, not the layer it ended in.
  flow::cell_position at = flow::cell_sprite_position(12, 6, 5);
  EXPECT_EQ(w.scene().sprite(b).x, at.x);
  EXPECT_EQ(w.scene().sprite(b).z, at.z);
  EXPECT_EQ(*world::sprite_slot_at(m, m.sprite_a, 5, 5), -1);   // empty cell

  ASSERT_EQ(backdrop.drawn.size(), 1u);
  EXPECT_EQ(backdrop.drawn[0].first, cells + 20);
  EXPECT_EQ(backdrop.drawn[0].second, flow::cell_sprite_position(20, 8, 7));
  // A background cell goes to the sink instead of getting a live sprite.
  EXPECT_EQ(*world::sprite_slot_at(m, m.sprite_a, 8, 7), -1);

  // Row 20 is walked before row 2: the ladder takes the first slot.
  auto types = table_types();
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(*types[0], typeid(world::ladder));
}

TEST(LevelWalk, ShadowsFallOnCellsBelowThatTakeThem) {
  kit::test_world w;
  // Two casters of code 30 stand in row 8. Below the one in column 5 is a cell that takes shadows;
  // below the one in column 9, which starts in layer B, is a cell that does not.
  w.map(fixtures::jlev_writer().with_b().cell(5, 8, 30).cell(5, 9, 31).second(9, 8, 30).cell(9, 9, 32));
  w.define(30, world::cell_casts_shadow).define(31, world::cell_takes_shadow).define(32, 0);
  flow::placement p;
  world::level_map& m = world::current_map;
  flow::place_level_objects(m, p);
  int16_t shadow = *world::sprite_slot_at(m, m.sprite_shadow, 5, 9);
  ASSERT_GE(shadow, 0);
  const world::sprite_record& s = w.scene().sprite(shadow);
  // The shadow lies where a cell of value 16 would: cell (5, 9) starts at 130, 227, and the shift
  // of 8 right and 4 up gives 138, 223. The depth loses twice 16 as well, then gains 2, which
  // makes 7730.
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
  // Column 0 comes first, from row 22 up to row 1, then row 23 from column 1 to 36. Entry 18 is
  // therefore row 22 - 18 = 4, and entry 22 + 11 is column 12.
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
  // Put there so that the count of 0 after loading proves the table was emptied.
  w.add<kit::test_object>(3, 3);
  w.files()
      .add("l1_02-03.lev", fixtures::jlev_writer().with_c().object(4, 4, 41).build())
      .add("l1_02-03.txt", text_bytes(fixtures::order_writer().time(90).text()))
      .add("l1_02-04.lev", fixtures::jlev_writer().build())
      .add("l1_02-04.txt", text_bytes("no time line\n"))
      .add("zone02.txt", text_bytes(fixtures::cells_writer().define(7, "w", 4).text()));
  int32_t time = 0;
  // Zone index 1 selects zone02.txt.
  ASSERT_TRUE(flow::load_level_files("l1_02-03.lev", 1, time));
  EXPECT_EQ(world::object_table.count, 0);   // the last level's objects are gone
  EXPECT_EQ(time, 90);
  EXPECT_EQ(world::current_map.layer_c[4 * 37 + 4], 41);
  EXPECT_EQ(world::cell_values[7], 4);
  ASSERT_TRUE(flow::load_level_files("l1_02-04.lev", 1, time));
  // An order list without a time line gives 150. time still held 90 from the first level, so the
  // default is really written and not just left over.
  EXPECT_EQ(time, 150);

  // A level file that does not exist is an ordinary false, which lets the caller move on; a
  // missing order list or cells file for an existing level is fatal.
  EXPECT_FALSE(flow::load_level_files("l1_02-05.lev", 1, time));
  w.files().add("l1_02-06.lev", fixtures::jlev_writer().build());
  EXPECT_WORLD_FATAL(flow::load_level_files("l1_02-06.lev", 1, time), "error opening order-list file");
  w.files().add("l1_02-06.txt", text_bytes("x\n"));
  // With the order list now present, loading gets as far as the cells file, and index 4 asks for
  // zone05.txt, which was not added.
  EXPECT_WORLD_FATAL(flow::load_level_files("l1_02-06.lev", 4, time), "error opening cells definition file");
}

// Index 9 is the last level of a zone. The call that steps past it returns false but still leaves
// level at 10.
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
  // Half the value moves the sprite right, a quarter moves it up, and twice the value comes off
  // the depth before the factor 16. For 17 that is 8, 4 and 34. For -9, the halves and quarters
  // -4.5 and -2.25 become -5 and -3, so the sprite goes 5 left and 3 down, and the depth gains 18.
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
