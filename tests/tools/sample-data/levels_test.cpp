// The levels of the sample set: the names the games ask for, the rules every
// map keeps, and every level loaded, populated and run through the landed
// level set-up.
#include "tests/tools/sample-data/level_run.h"

#include "flow/level_setup.h"
#include "fixtures/bytes.h"
#include "tools/sample-data/cells.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/lift.h"
#include "world/object_table.h"
#include "world/orders.h"
#include "world/patroller.h"
#include "world/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

using levels_kit::level_run;
using levels_kit::set_file;
using levels_kit::set_files;

std::string text_of(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// The levels after which a password scene plays, by zone (numbers from 1).
const std::vector<int> password_levels[5] = {
    {1, 2, 4, 6, 8, 10}, {2, 4, 6, 8, 10}, {2, 4, 6, 8, 10}, {2, 4, 6, 8, 10}, {2, 4, 6, 8}};
// Each mode is two characters, which keeps the longest name, such as "l1_01-01.lev", at exactly
// 12.
const char* const modes[] = {"1_", "2c", "2r"};

// Level 0 leaves the level part out: ('l', "1_", 3, 7) gives "l1_03-07.lev" and ('o', "2c", 3, 0)
// gives "o2c03.lev".
std::string name(char kind, const char* mode, int zone, int level) {
  char out[16];
  if (level) std::snprintf(out, sizeof out, "%c%s%02d-%02d.lev", kind, mode, zone, level);
  else std::snprintf(out, sizeof out, "%c%s%02d.lev", kind, mode, zone);
  return out;
}

// The wanted set holds 485 names. Three modes give 150 play levels, 75 password scenes (25 levels
// in the table above) and 15 game-over scenes, 240 maps in all; each map has an order list of the
// same name, and the five zones add one cells file each.
TEST(LevelSet, HoldsExactlyTheFilesTheGamesAskFor) {
  std::set<std::string> wanted;
  for (int zone = 1; zone <= 5; ++zone) {
    for (const char* mode : modes) {
      for (int level = 1; level <= 10; ++level) wanted.insert(name('l', mode, zone, level));
      for (int level : password_levels[zone - 1]) wanted.insert(name('d', mode, zone, level));
      wanted.insert(name('o', mode, zone, 0));
    }
    wanted.insert("zone0" + std::to_string(zone) + ".txt");
  }
  // Walks a copy, so the names added here are not visited themselves. Only "lev" is cut off and
  // the dot stays: "l1_03-07.lev" becomes "l1_03-07.txt".
  for (const std::string& n : std::set<std::string>(wanted))
    if (n.ends_with(".lev")) wanted.insert(n.substr(0, n.size() - 3) + "txt");

  std::set<std::string> made;
  for (const sample::named_file& f : set_files()) {
    // The set alone would hide a name made twice; the result of insert shows it.
    EXPECT_TRUE(made.insert(f.name).second) << f.name << " twice";
    EXPECT_LE(f.name.size(), 12u) << f.name;
  }
  EXPECT_EQ(made, wanted);
}

TEST(LevelSet, TheCatalogueNamesEachLevelAsTheSessionBuildsIt) {
  for (const sample::level_entry& e : sample::level_catalogue()) {
    flow::level_kind kind = e.kind == 'l' ? flow::level_kind::play
                            : e.kind == 'd' ? flow::level_kind::password
                                            : flow::level_kind::game_over;
    EXPECT_EQ(e.name, flow::level_file_name(kind, e.players, e.rivalry, e.zone_index, e.level_index));
    EXPECT_EQ(sample::order_list_name(e.name), flow::order_list_name(e.name));
    EXPECT_EQ(sample::is_scene(e.design), e.kind != 'l') << e.name;
  }
}

// The codes each zone's cells file defines.
std::set<int> defined_codes(int zone_index) {
  std::set<int> out;
  // Codes with an empty look are left out, so a map that uses one fails MapsKeepTheRules as if the
  // code did not exist.
  for (const sample::cell_code& c : sample::zone_cell_codes(zone_index))
    if (c.look != sample::cell_look::empty) out.insert(c.code);
  return out;
}

TEST(LevelSet, MapsKeepTheRules) {
  for (const sample::level_entry& e : sample::level_catalogue()) {
    SCOPED_TRACE(e.name);
    const std::vector<uint8_t>& b = set_file(e.name);
    // The header is 32 bytes: the mark, width and height as 16-bit values, four bytes passed over,
    // then the layer byte at offset 12. Three layers of one byte per cell follow, row by row. A 38
    // by 24 map has 912 cells a layer and takes 32 + 3 * 912 = 2768 bytes.
    fixtures::byte_reader r(b);
    ASSERT_EQ(r.fixed(4), "JLEV");
    int w = r.u16(), h = r.u16();
    r.skip(4);
    EXPECT_EQ(w, 38);
    EXPECT_GE(h, 24);
    EXPECT_EQ(r.u8(), 3) << "layers B and C are always present";
    // The layer lambda below indexes without a bounds check, so a wrong size must end the test
    // here.
    ASSERT_EQ(b.size(), 32u + 3u * size_t(w) * size_t(h));
    // Layer k starts k * w * h bytes after the header. In a 38 by 24 map the object at (2,1) is
    // byte 32 + 1824 + 38 + 2 = 1896.
    auto layer = [&](int k, int x, int y) { return b[32 + size_t(k) * w * h + size_t(y) * w + x]; };

    std::set<int> cells = defined_codes(e.zone_index);
    int players[3] = {0, 0, 0};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // The first two layers hold cell codes and must use what the zone defines; the third holds
        // object codes and is checked separately below.
        for (int k = 0; k < 2; ++k) {
          int code = layer(k, x, y);
          EXPECT_LT(code, 236) << "occupation code at (" << x << "," << y << ")";
          if (code) {
            EXPECT_TRUE(cells.count(code)) << "code " << code << " at (" << x << "," << y << ")";
          }
        }
        // The level area is always the first 24 rows, whatever the height, so its lower border is
        // row 23 and not h - 1. Rows from 24 on store the house fronts and may hold no objects.
        bool border = x == 0 || x == w - 1 || y == 0 || y == 23;
        if (y < 24 && border) {
          EXPECT_EQ(layer(0, x, y), sample::cells::border) << "(" << x << "," << y << ")";
        }
        int object = layer(2, x, y);
        if (object == 1 || object == 2) ++players[object];
        if (y >= 24 || border) {
          EXPECT_EQ(object, 0) << "object outside the walk at (" << x << "," << y << ")";
        }
      }
    }
    // Every house cover finds its front among the blocks below the level area.
    int blocks = 0;
    // A block is a run of rows with something in the first 36 columns, ended by an empty row. If
    // rows 24 to 27 and 29 to 31 are filled and 28 is empty, there are two blocks.
    bool in_block = false;
    for (int y = 24; y < h; ++y) {
      bool empty = true;
      for (int x = 0; x < 36; ++x) empty = empty && layer(0, x, y) == 0;
      if (!empty && !in_block) ++blocks;
      in_block = !empty;
    }
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < w; ++x)
        if (int code = layer(2, x, y); code >= 82 && code <= 97) {
          // Cover 82 needs the first block, 83 the second and so on up to 97. With two blocks, a
          // cover of 84 fails.
          EXPECT_LT(code - 82, blocks) << "house cover at (" << x << "," << y << ") has no front";
        }

    // Scenes place no player at all. Object 1 is the first player and object 2 the second, each
    // exactly once when the mode has that player.
    int placed = e.kind == 'l' ? e.players : 0;
    EXPECT_EQ(players[1], placed >= 1 ? 1 : 0);
    EXPECT_EQ(players[2], placed == 2 ? 1 : 0);

    std::string orders = text_of(set_file(sample::order_list_name(e.name)));
    // A play level may set any time, so only the start of the line is checked; a scene must have
    // exactly 8.
    EXPECT_TRUE(orders.starts_with(e.kind == 'l' ? "Time: " : "Time: 8\n")) << orders;
  }
}

// What each class list of a populated level holds must fit it.
void expect_lists_within_capacity() {
  using namespace world;
  // The class lists must keep at least one slot free, while the object table may be filled right
  // up to max_men.
  EXPECT_LT(lift_list.count, lift_list.capacity);
  EXPECT_LT(lever_list.count, lever_list.capacity);
  EXPECT_LT(exit_list.count, exit_list.capacity);
  EXPECT_LT(cage_list.count, cage_list.capacity);
  EXPECT_LT(gate_list.count, gate_list.capacity);
  EXPECT_LT(pushable_list.count, pushable_list.capacity);
  EXPECT_LT(heavy_door_list.count, heavy_door_list.capacity);
  EXPECT_LT(isle_list.count, isle_list.capacity);
  EXPECT_LT(transport_list.count, transport_list.capacity);
  EXPECT_LT(rotator_list.count, rotator_list.capacity);
  EXPECT_LT(vent_list.count, vent_list.capacity);
  EXPECT_LT(balloons_list.count, balloons_list.capacity);
  EXPECT_LT(flow_list.count, flow_list.capacity);
  EXPECT_LE(object_table.count, max_men);
}

// Lifts find a stop above and below; patrollers without a block of their
// own have a gate to come back through.
void expect_figures_have_their_ways() {
  using namespace world;
  for (int i = 0; i < object_table.count; ++i) {
    game_object* o = man_at(i);
    if (auto* l = dynamic_cast<lift*>(o)) {
      bool up = false, down = false;
      // The search starts in the lift's own cell and runs to the edge of the level, so a stop
      // where the lift stands counts as well. Both an upper and a lower stop must be found.
      for (int y = l->cell_y; y >= 0; --y) up |= (cell_flags_at(l->cell_x, y) & cell_lift_upper) != 0;
      for (int y = l->cell_y; y < level_rows; ++y) down |= (cell_flags_at(l->cell_x, y) & cell_lift_lower) != 0;
      EXPECT_TRUE(up && down) << "lift in column " << l->cell_x;
    }
    // Whether the patroller has orders is known only once the level is loaded and populated, so
    // this check must run after the level_run is built.
    if (auto* p = dynamic_cast<patroller*>(o); p && !p->orders.found) {
      EXPECT_GT(gate_list.count, 0) << "patroller without a block at (" << p->cell_x << "," << p->cell_y << ")";
    }
  }
}

std::vector<std::string> order_reports;
// The report hook is given a plain function, so the texts gather in a file-level vector that the
// test clears before each level.
void record_report(const char* text) { order_reports.push_back(text); }

TEST(LevelSet, EveryLevelLoadsRunsAndKeepsItsLimits) {
  // The previous report function is kept so that it can be put back after the last level.
  world::order_report_fn before = world::set_order_report(record_report);
  for (const sample::level_entry& e : sample::level_catalogue()) {
    SCOPED_TRACE(e.name);
    order_reports.clear();
    level_run run(e);
    ASSERT_TRUE(run.loaded());
    EXPECT_GT(run.created(), 0);
    expect_figures_have_their_ways();
    // Scenes run for their full time at 60 ticks a unit, 8 * 60 = 480 ticks; play levels get a
    // fixed 3000.
    int ticks = e.kind == 'l' ? 3000 : run.level_time() * 60;
    for (int t = 0; t < ticks; ++t) {
      ASSERT_NO_THROW(run.tick()) << run.where();
      // Lists are checked at tick 0 and every 50 ticks after, 60 times in a play level, because
      // objects made during play fill them too.
      if (t % 50 == 0) expect_lists_within_capacity();
    }
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty vector.
    EXPECT_TRUE(order_reports.empty()) << order_reports.front();
    if (e.kind != 'l') {
      EXPECT_EQ(run.level_time(), 8);
      EXPECT_EQ(run.players_in_play(), 0);
      EXPECT_TRUE(!world::player_list.at(0) && !world::player_list.at(1));
    } else {
      // No script was given, so this also shows that nothing in the level kills a player who just
      // stands at the start for 3000 ticks.
      EXPECT_EQ(run.state(0), 1) << "the player waits where it appeared: " << run.where();
    }
  }
  world::set_order_report(before);
}

// The object codes of every level's layer C, by zone.
std::map<int, std::set<int>> placed_codes() {
  std::map<int, std::set<int>> out;
  for (const sample::level_entry& e : sample::level_catalogue()) {
    const std::vector<uint8_t>& b = set_file(e.name);
    // Width and height are read straight from bytes 4 to 7, low byte first. The object layer is
    // the third, so it starts two layers after the 32-byte header; code 0 is an empty cell.
    size_t cells = size_t(b[4] | b[5] << 8) * size_t(b[6] | b[7] << 8);
    for (size_t i = 0; i < cells; ++i)
      if (int code = b[32 + 2 * cells + i]) out[code].insert(e.zone_index);
  }
  return out;
}

TEST(LevelSet, EveryObjectCodeOfTheLevelWalkIsPlacedSomewhere) {
  // The list works in both directions: a code here that no level uses fails, and so does a code in
  // a level that is not here. A new object code must be added to it.
  std::vector<int> codes = {1, 2, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                            30, 31, 32, 33, 35, 36, 37, 38, 48, 54, 55, 122};
  auto range = [&](int first, int last) {
    for (int c = first; c <= last; ++c) codes.push_back(c);
  };
  range(8, 15);     // keys
  range(40, 47);    // growing ladders
  range(50, 53);    // hands of the four styles
  range(70, 81);
  range(56, 63);    // padlocks and cages
  range(64, 69);    // bonuses
  range(100, 105);  // charges
  range(82, 97);    // house covers
  range(106, 109);  // balloons
  range(110, 113);  // vents
  range(128, 143);  // tanks
  std::map<int, std::set<int>> placed = placed_codes();
  for (int code : codes) EXPECT_TRUE(placed.count(code)) << "object code " << code << " is placed nowhere";
  for (auto& [code, zones] : placed) {
    EXPECT_TRUE(std::find(codes.begin(), codes.end(), code) != codes.end()) << "code " << code << " makes nothing";
    // Zones draw their own mechanisms on the same sprite numbers: pipes only
    // in the fifth zone, sphere holes in the first and third, rotators in the
    // second and fourth, loose blocks anywhere but the fifth.
    auto only_in = [&](std::set<int> allowed, const char* what) {
      // Zones are indexed from 0 here, so the allowed set {4} means the fifth zone; the message
      // adds 1.
      for (int z : zones) EXPECT_TRUE(allowed.count(z)) << what << " (code " << code << ") in zone " << z + 1;
    };
    if ((code >= 110 && code <= 113) || code >= 128) only_in({4}, "a pipe");
    if (code == 35) only_in({0, 2}, "a sphere hole");
    if (code == 54 || code == 55) only_in({1, 3}, "a rotator");
    if (code == 21) only_in({0, 1, 2, 3}, "a loose block");
  }
}

TEST(LevelSet, FirstLevelsAndLauncherLevelsAreDrawnFromDistinctDesigns) {
  const char* levels[] = {"01-01", "02-01", "03-01", "04-01", "05-01", "02-09", "03-10", "04-04", "05-05"};
  std::set<int> designs;
  std::set<std::vector<uint8_t>> maps;
  for (const char* level : levels) {
    std::string n = std::string("l1_") + level + ".lev";
    // The catalogue is held in a local because the iterator found in it is used after the search.
    auto cat = sample::level_catalogue();
    auto e = std::find_if(cat.begin(), cat.end(), [&](const sample::level_entry& x) { return x.name == n; });
    ASSERT_NE(e, cat.end()) << n;
    // Designs are gathered as numbers, and a failed insert names the design that came up twice.
    EXPECT_TRUE(designs.insert(int(e->design)).second) << n << " repeats " << sample::design_name(e->design);
    EXPECT_EQ(e->var.index, 0) << n << " is its design's own level";
    maps.insert(set_file(n));
  }
  // Distinct designs could still draw the same map, so the bytes are compared as well.
  EXPECT_EQ(maps.size(), std::size(levels));
}

// A level drawn from a design is won by the design's way through, in every
// mode (in rivalry both players leave too).
TEST(LevelSet, EveryPlayLevelIsWonTheWayItsDesignIs) {
  for (const sample::level_entry& e : sample::level_catalogue()) {
    if (e.kind != 'l') continue;
    level_run run(e);
    ASSERT_TRUE(run.loaded()) << e.name;
    // Steering has to follow construction, because the constructor resets the script. It also
    // restarts the script at its first tick.
    run.steer(sample::design_solution(e.design, e.players));
    // The run ends early once all players have left. One still playing after 12000 ticks keeps
    // state 1 and fails below, as does one that died with state 3.
    run.run_to_end(12000);
    for (int n = 0; n < e.players; ++n) EXPECT_EQ(run.state(n), 2) << run.where();
  }
}

TEST(LevelSet, LauncherChoicesAndEachZonesFirstLevelPlaceTheirPlayers) {
  const char* levels[] = {"01-01", "02-09", "03-10", "04-04", "05-05", "02-01", "03-01", "04-01", "05-01"};
  for (const char* level : levels) {
    for (const char* mode : {"1_", "2c"}) {
      std::string n = std::string("l") + mode + level + ".lev";
      auto cat = sample::level_catalogue();
      auto e = std::find_if(cat.begin(), cat.end(), [&](const sample::level_entry& x) { return x.name == n; });
      ASSERT_NE(e, cat.end()) << n;
      level_run run(*e);
      ASSERT_TRUE(run.loaded()) << n;
      EXPECT_EQ(run.players_in_play(), e->players) << n;
      // Two short checks in one: nobody is steered, so after 120 ticks each placed player must
      // still be playing.
      run.run_to_end(120);
      EXPECT_EQ(run.state(0), 1) << run.where();
      if (e->players == 2) {
        EXPECT_EQ(run.state(1), 1) << run.where();
      }
    }
  }
}

}  // namespace

// What a code looks like agrees with what its cells file makes of it.
TEST(CellsFiles, EachCodeMeansWhatItLooksLike) {
  using world::cell_flags;
  using enum sample::cell_look;
  for (int zone = 0; zone < 5; ++zone) {
    SCOPED_TRACE("zone " + std::to_string(zone + 1));
    // The cell tables are global, so flags of the previous zone would otherwise remain for codes
    // that this zone does not define.
    world::clear_cell_tables();
    world::parse_cells(sample::zone_cells_text(zone));
    for (const sample::cell_code& c : sample::zone_cell_codes(zone)) {
      uint32_t f = cell_flags[c.code];
      SCOPED_TRACE("code " + std::to_string(c.code));
      switch (c.look) {
        case floor: case wall: case border:
          // Only these two bits are compared, so a wall or floor may carry further flags. Ladders,
          // lift stops, shafts, exits, house insides and pipes must match exactly.
          EXPECT_EQ(f & (world::cell_solid | world::cell_floor), world::cell_solid | world::cell_floor);
          break;
        case ladder: EXPECT_EQ(f, world::cell_ladder); break;
        // For lift stops the variant picks the direction: 0 is the upper stop, anything else the
        // lower one.
        case lift_stop: EXPECT_EQ(f, c.variant ? world::cell_lift_lower : world::cell_lift_upper); break;
        case lift_shaft: EXPECT_EQ(f, world::cell_floor); break;
        case exit: EXPECT_EQ(f, world::cell_pass_one | world::cell_pass_two); break;
        case house_inside:
          EXPECT_EQ(f, world::cell_house | (c.variant ? world::cell_solid : 0u));
          break;
        case pipe:
          EXPECT_EQ(zone, 4);
          EXPECT_EQ(f, world::cell_pipe);
          // Pipe codes run on from one base, with the variant as the offset, so their order must
          // not change.
          EXPECT_EQ(c.code, sample::cells::pipe + c.variant);
          break;
        case scenery:
          EXPECT_EQ(f & world::cell_solid, 0u);
          break;
        // Nothing is demanded of these two looks; they are named so that the switch covers them.
        case house_front: case empty: break;
      }
    }
  }
  // Leaves no zone's flags behind for the tests that run afterwards in the same program.
  world::clear_cell_tables();
}
