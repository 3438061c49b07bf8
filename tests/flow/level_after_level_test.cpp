// Levels played one after another through the level set-up: each starts
// from nothing, its players are listed by number and woken by their halos,
// and a player's charm conjures what the cells ask for.
#include "flow/level_setup.h"
#include "fixtures/cells_writer.h"
#include "fixtures/order_writer.h"
#include "tests/kit/headless_panel.h"
#include "tests/kit/test_world.h"
#include "world/class_lists.h"
#include "world/level_timer.h"
#include "world/magic_box.h"
#include "world/moving_cell.h"
#include "world/object_table.h"
#include "world/patroller.h"
#include "world/player.h"
#include "world/player_halo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace world;

// These cell codes are the test's own; SetUp gives them their meaning in the zone's text file.
// Code 0 is left undefined and serves as a gap.
constexpr uint8_t ground = 1, charm_target = 3, charm_spot = 4;
constexpr int floor_row = 20, row = floor_row - 1;
constexpr int halo_ticks = 60;   // the halos' flight lasts about 51 ticks

// The controls held by each player, by number. The world reads them through scripted, so a control
// stays pressed from the moment a test sets it until the test clears it.
control_bits held[2];
control_bits scripted(int number) { return held[number]; }

fixtures::bytes text_bytes(const std::string& s) { return fixtures::bytes(s.begin(), s.end()); }

struct LevelAfterLevel : ::testing::Test {
  kit::headless_panel panels;   // outlives the world, whose end deletes the players
  kit::test_world w;

  void SetUp() override {
    held[0] = held[1] = 0;
    set_player_controls_source(scripted);
    // The definitions go in before any level is started, since loading a level's files needs its
    // zone's cells.
    w.files().add("zone01.txt", text_bytes(fixtures::cells_writer()
                                               .define(ground, "wf")
                                               .define(charm_target, "t")
                                               .define(charm_spot, "wfs")
                                               .text()));
  }
  // A floor along row 20 and the objects given (code at a cell of row 19).
  static fixtures::jlev_writer level(std::initializer_list<std::pair<int, uint8_t>> objects) {
    fixtures::jlev_writer m(38);
    m.with_c().row(floor_row, 1, 36, ground);
    for (auto [x, code] : objects) m.object(x, row, code);
    return m;
  }
  void add(const std::string& name, const fixtures::jlev_writer& map, const std::string& orders = "") {
    w.files().add(name + ".lev", map.build()).add(name + ".txt", text_bytes(orders));
  }
  // The level set-up of one level: its files, then its objects.
  int start(const std::string& name, flow::placement& p) {
    int32_t time = 0;
    EXPECT_TRUE(flow::load_level_files(name + ".lev", 0, time));
    // Checked between the two steps because loading has to drop the objects of the level before.
    // Anything still in the table here would be mixed with the objects placed next.
    EXPECT_EQ(object_table.count, 0);
    return flow::place_level_objects(current_map, p);
  }
  // The position in the list is the player's number, and a player not in play gives null.
  static player* listed(int number) { return static_cast<player*>(player_list.at(number)); }
  // A placed player stays in the waiting state until its halo reaches it, so being listed is not
  // enough.
  static bool appeared(const player* p) { return p && p->state != waiting && p->sprite >= 0; }
};

// The number of players goes both into the placement and into the global player_progress, and the
// two must agree. A player with 0 lives is not placed.
flow::placement game(int players, uint8_t lives0, uint8_t lives1) {
  flow::placement p;
  p.players = players;
  p.lives[0] = lives0;
  p.lives[1] = lives1;
  player_progress.players = players;
  return p;
}

TEST_F(LevelAfterLevel, TwoLevelsInARowEachWakeTheirPlayers) {
  for (int players : {1, 2}) {
    SCOPED_TRACE(players);
    add("first", level({{5, 1}, {8, 2}}));
    add("second", level({{20, 2}, {24, 1}}));
    // Expected columns by level and player number. The second level names player two's object
    // (code 2, column 20) before player one's (code 1, column 24), so it shows that the list goes
    // by number and not by the order of the objects.
    int x[2][2] = {{5, 8}, {24, 20}};
    int n = 0;
    for (const char* name : {"first", "second"}) {
      flow::placement p = game(players, 3, 3);
      start(name, p);
      EXPECT_EQ(p.players_in_play, players);
      w.run(halo_ticks);
      for (int number = 0; number < 2; ++number) {
        SCOPED_TRACE(std::string(name) + " player " + std::to_string(number));
        player* pl = listed(number);
        // Both levels hold objects for two players, so in a one-player game the second object must
        // be passed over.
        if (number >= players) {
          EXPECT_EQ(pl, nullptr);
          continue;
        }
        ASSERT_NE(pl, nullptr);
        EXPECT_EQ(pl->number, number);
        EXPECT_EQ(pl->cell_x, x[n][number]);
        EXPECT_TRUE(appeared(pl));
      }
      ++n;
    }
  }
}

// Player two keeps slot 1 though nobody is in slot 0; the players are not moved up to fill the
// gap. Its halo must find it there.
TEST_F(LevelAfterLevel, PlayerTwoAloneIsWokenByItsOwnHalo) {
  add("l2c01-01", level({{5, 1}, {8, 2}}));
  flow::placement p = game(2, 0, 3);   // player one has no lives left
  start("l2c01-01", p);
  EXPECT_EQ(p.players_in_play, 1);
  EXPECT_EQ(listed(0), nullptr);
  ASSERT_NE(listed(1), nullptr);
  EXPECT_EQ(listed(1)->cell_x, 8);
  w.run(halo_ticks);
  EXPECT_TRUE(appeared(listed(1)));
  EXPECT_TRUE(kit::test_world::objects_of_kind(kind_inert).empty());   // the halos are gone
}

TEST_F(LevelAfterLevel, ADeletedPlayerLeavesItsSlot) {
  add("one", level({{5, 1}, {8, 2}}));
  flow::placement p = game(2, 3, 3);
  start("one", p);
  player* first = listed(0);
  ASSERT_NE(first, nullptr);
  // The player is removed while its halos are still in flight. Running past their arrival then
  // checks that they cope with an empty slot and that player two is woken all the same.
  w.send(*first, msg_hit, hit_remove);
  EXPECT_EQ(listed(0), nullptr);
  EXPECT_NE(listed(1), nullptr);
  w.run(halo_ticks);   // player one's halos arrive to nobody
  EXPECT_TRUE(appeared(listed(1)));
}

TEST_F(LevelAfterLevel, NothingOfTheLastLevelIsLeft) {
  add("busy", level({{5, 1}, {12, 5}, {15, 36}, {20, 24}}), fixtures::order_writer().block(24, {0}, {"Walk 4"}).text());
  add("empty", level({}));
  flow::placement p = game(1, 3, 3);
  start("busy", p);
  timer_create(level_timer, 90);
  // The timer and both patrol memories are filled by hand, so there is something to clear whatever
  // the patroller does on its walk.
  patrol_turns.write(4, 4, 1);
  patrol_drops.write(4, 4, 1);
  w.run(halo_ticks);
  // Makes sure the busy level really filled the lists; otherwise the zeros expected after the next
  // start would prove nothing.
  ASSERT_EQ(lift_list.count, 1);
  ASSERT_EQ(lever_list.count, 1);
  ASSERT_NE(listed(0), nullptr);
  timer_release(level_timer);

  flow::placement next = game(1, 3, 3);
  start("empty", next);
  EXPECT_EQ(lift_list.count + lever_list.count, 0);
  EXPECT_EQ(listed(0), nullptr);
  EXPECT_EQ(level_timer.created, 0);
  EXPECT_EQ(level_timer.remaining, 0);
  for (const patrol_memory* m : {&patrol_turns, &patrol_drops}) {
    EXPECT_EQ(m->cursor, 0);
    EXPECT_EQ(m->records[0].bits, 0);
  }
}

// Player one faces left at (10, 19) with a charm target beside it; the cell
// below the target decides what the charm makes.
TEST_F(LevelAfterLevel, ACharmConjuresWhatTheCellBelowItsTargetAsksFor) {
  struct charm_case { const char* what; uint8_t below; bool moving_cell; };
  for (charm_case c : {charm_case{"a charm spot", charm_spot, true}, charm_case{"a gap", 0, false}}) {
    SCOPED_TRACE(c.what);
    fixtures::jlev_writer map = level({{10, 1}});
    // The target stands beside the player at (9, 19). The cell below it, at (9, 20), replaces the
    // floor that level() has already laid there, so these calls must come after it.
    map.cell(9, row, charm_target).cell(9, floor_row, c.below);
    add("charm", map);
    flow::placement p = game(1, 3, 3);
    start("charm", p);
    w.run(halo_ticks);
    player* pl = listed(0);
    ASSERT_TRUE(appeared(pl));
    // Two charges let the cases be told apart by what is left: a moving cell costs one and leaves
    // 1, while a magic box takes both, leaving 0 and holding the value 2.
    panel_add(pl->panel, panel_charge, 2);
    held[0] = control_fire;
    // Fire is held only until the charm begins and then let go, so that a single charm is cast.
    // The 30 ticks that follow give it time to take effect.
    w.run_until([&] { return pl->state == charm_left; }, 10);
    held[0] = 0;
    w.run(30);
    auto made = kit::test_world::objects_of_kind(c.moving_cell ? kind_moving_cell : kind_magic_box);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(kit::test_world::cell_of(*made[0]), (kit::cell{9, floor_row}));
    EXPECT_EQ(panel_count(pl->panel, panel_charge, -1), c.moving_cell ? 1 : 0);
    if (c.moving_cell) EXPECT_EQ(static_cast<move_cell*>(made[0])->owner, 0);
    else EXPECT_EQ(static_cast<magic_box*>(made[0])->value, 2);
  }
}

// A patroller that drops into the charmed gap is swept away when the cell
// comes back, and the player who made the cell scores for it.
TEST_F(LevelAfterLevel, ADeadlyCreatureSweptByAPlayersMovingCellEarnsThatPlayer) {
  fixtures::jlev_writer map = level({{10, 1}, {8, 24}});
  // The ground at row 21 is the bottom of the gap, so the patroller drops a single row and comes
  // to rest in the very cell that will return.
  map.cell(9, row, charm_target).cell(9, floor_row, charm_spot).cell(9, floor_row + 1, ground);
  // The first pause outlasts the 60 ticks of the halos and the casting of the charm, so the gap is
  // open when the patroller walks. The last pause keeps it in the gap until the cell comes back.
  add("sweep", map, fixtures::order_writer().block(24, {0}, {"Pause 150", "Walk 2", "Pause 30000"}).text());
  flow::placement p = game(1, 3, 3);
  start("sweep", p);
  w.run(halo_ticks);
  player* pl = listed(0);
  ASSERT_TRUE(appeared(pl));
  held[0] = control_fire;
  w.run_until([&] { return pl->state == charm_left; }, 10);
  held[0] = 0;
  auto patrollers = kit::test_world::objects_of_kind(kind_deadly);
  ASSERT_EQ(patrollers.size(), 1u);
  game_object& enemy = *patrollers[0];
  // The patroller also pauses at the start, but on row 19. Only row and state together mean that
  // it has landed in the gap.
  w.run_until([&] { return enemy.cell_y == floor_row && enemy.state == patroller_pause; }, 300);
  ASSERT_EQ(kit::test_world::cell_of(enemy), (kit::cell{9, floor_row}));
  // Falling in earns nothing yet, so the 60 points below come from the sweep by the returning
  // cell.
  EXPECT_EQ(player_progress.score[0], 0);
  w.run_until([&] { return enemy.state == sink; }, 400);
  EXPECT_EQ(enemy.state, sink);
  EXPECT_EQ(player_progress.score[0], 60);
}

}  // namespace
