/*
 * Runs ghosts and the storms they blow through the kit's test world, checking movement, animation
 * frames, answers and removal tick by tick. A ghost floats between walls until a player who is
 * ready stands diagonally below it; it then puts a storm on that player's cell, pauses and floats
 * on. A storm lives for forty ticks and either vanishes or, above a shadow-casting cell, falls
 * away as an inert object. Player figures reach the ghost through the global player list and
 * progress, which ghost_world resets around each test.
 */
#include "world/ghost.h"
#include "world/ghost_storm.h"

#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/player.h"
#include "world/policy.h"
#include "world/samples.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace world;
using kit::cell;

constexpr int group4 = 400, group5 = 500, group8 = 800;   // first masks in the kit's scene
// Cell types of the test maps. They mean nothing until a world defines them, as storm_world and
// ghost_world do in their constructors.
constexpr uint8_t wall = 1, shady = 2;

using figure = kit::recording<kit::test_creature>;

// Ticks until the object in `slot` is gone, calling `alive` after each tick
// it survives; answers the ticks run (at most 1000).
int ticks_until_gone(kit::test_world& w, int slot, const std::function<void()>& alive) {
  // The object may be read inside `alive`, which is skipped on the tick that removes it. The limit
  // keeps a test from hanging: an object that never goes gives -1, which matches none of the
  // expected counts.
  for (int ticks = 1; ticks <= 1000; ++ticks) {
    w.tick();
    if (!world::man_at(slot)) return ticks;
    alive();
  }
  return -1;
}

// A world with both cell types defined, so that a storm can stand above a shadow-casting cell.
struct storm_world {
  kit::test_world w;
  storm_world() {
    w.define(wall, cell_solid | cell_floor);
    w.define(shady, cell_solid | cell_casts_shadow);
  }
};

// ---- ghost storm

TEST(GhostStorm, BlowsTowardsItsSideWithTheSideFramesForFortyTicks) {
  struct side_case { int direction; int placed; int first; };
  // The placed frame belongs to group 5 and shows only until the first tick; from then on the
  // frames come from group 4. Blowing left starts at 400 + 1308 = 1708, stays there for ticks 1 to
  // 4 and reaches 1717 in ticks 37 to 39.
  for (side_case c : {side_case{-1, 210, 1308}, side_case{1, 220, 1318}}) {
    SCOPED_TRACE(c.direction);
    storm_world sw;
    auto& s = sw.w.add<ghost_storm>(6, 8, c.direction);
    EXPECT_EQ(sw.w.cell_of(s), (cell{6, 8}));
    EXPECT_EQ(sw.w.sprite_of(s).mask, group5 + c.placed);
    EXPECT_EQ(s.kind, kind_deadly);
    EXPECT_EQ(s.direction, c.direction);
    EXPECT_EQ(s.state, 17);
    EXPECT_EQ(sw.w.samples().count(sample_storm), 1);
    int slot = sw.w.slot_of(s);
    for (int tick = 1; tick < 40; ++tick) {
      sw.w.tick();
      ASSERT_TRUE(world::man_at(slot)) << tick;
      EXPECT_EQ(sw.w.sprite_of(s).mask, group4 + c.first + (tick - 1) / 4) << tick;   // ten frames at 0.25
    }
    sw.w.tick();   // gone the tick the blow ends
    EXPECT_EQ(kit::test_world::object_count(), 0);
    EXPECT_EQ(sw.w.scene().in_use(), 0);
  }
}

TEST(GhostStorm, FallsAwayHarmlesslyBehindAShadowCastingCellBelow) {
  storm_world sw;
  // The shady cell lies directly under the storm's cell (6, 8), which is what turns the end of the
  // blow into a fall.
  sw.w.map(fixtures::jlev_writer().cell(6, 9, shady));
  auto& s = sw.w.add<ghost_storm>(6, 8, 1);
  sw.w.run(40);
  ASSERT_EQ(kit::test_world::object_count(), 1);
  EXPECT_EQ(s.kind, kind_inert);
  EXPECT_EQ(s.state, sink);
  EXPECT_EQ(s.depth, 0);
  EXPECT_EQ(sw.w.cell_of(s), (cell{6, 9}));
  EXPECT_EQ(sw.w.pixel_of(s), (cell{resting_x(6), resting_y(9)}));
  const sprite_record& r = sw.w.sprite_of(s);
  EXPECT_EQ(r.y, resting_y(9));
  // The expected z grows with the pixel x and shrinks with the pixel y, by 16 for each pixel.
  EXPECT_EQ(r.z, (resting_x(6) + 612 - resting_y(9)) * 16 + 1);
  EXPECT_EQ(s.message(msg_query, 200), 5);   // still the storm's answer, but it no longer kills by kind
  // Thirteen frames from 1295 on, at four ticks each, make the 52 ticks expected below.
  int ticks = ticks_until_gone(sw.w, sw.w.slot_of(s), [&] {
    int mask = sw.w.sprite_of(s).mask - group4;
    EXPECT_GE(mask, 1295);
    EXPECT_LT(mask, 1295 + 13);
  });
  EXPECT_EQ(ticks, 52);
  EXPECT_EQ(sw.w.scene().in_use(), 0);
}

TEST(GhostStorm, AnswersAsADeadlyBlastAndAnyHitRemovesIt) {
  storm_world sw;
  auto& s = sw.w.add<ghost_storm>(6, 8, -1);
  struct answer { intptr_t query, result; };
  for (answer a : {answer{200, 5}, answer{query_blocks_cell, 1}, answer{query_body, 1}, answer{query_sets_off, 1},
                   answer{query_blocks_move, 0}, answer{query_opens_doors, 0}, answer{query_snappable, 0},
                   answer{query_counts_inside, 0}, answer{500, 0}})
    EXPECT_EQ(s.message(msg_query, a.query), a.result) << a.query;
  for (uint8_t type : {msg_wake, msg_lift, msg_nudge, msg_open, msg_close, msg_push, msg_raise})
    EXPECT_EQ(s.message(type, 1), 0) << int(type);
  // The hit comes last because it removes the storm at once, after which `s` must not be used.
  EXPECT_EQ(sw.w.send(s, msg_hit, 7), 1);
  EXPECT_EQ(kit::test_world::object_count(), 0);
  EXPECT_EQ(sw.w.scene().in_use(), 0);
}

// ---- ghost

struct ghost_world {
  kit::test_world w;
  int players_listed = 0;
  // The list and the progress are globals, so whatever an earlier test left there is cleared
  // first. Two players are set so that both list entries count.
  ghost_world() {
    w.define(wall, cell_solid | cell_floor);
    player_list.clear();
    player_progress = player_progress_t();
    player_progress.players = 2;
  }
  // This body runs before the member `w` is destroyed, so the list holds no pointers to figures of
  // a world that is going away.
  ~ghost_world() {
    player_list.clear();
    player_progress = player_progress_t();
  }
  // A kind-1 figure in the player list, answering `ready` to 18222.
  figure& player(int x, int y, intptr_t ready = 1) {
    auto& p = w.add<figure>(x, y, kind_player);
    p.on_update = [](kit::test_creature&) { return true; };
    p.on_message = [ready](kit::test_creature&, uint8_t type, intptr_t arg) -> intptr_t {
      return type == msg_query && arg == 18222 ? ready : 0;
    };
    // Order of calls matters to the tests: the first figure made becomes player one, the next one
    // player two.
    player_list.enter(players_listed++, &p);
    return p;
  }
  // A boxed-in ghost does not float off while a test looks at it.
  ghost& boxed_ghost(int x, int y) {
    w.map(fixtures::jlev_writer().cell(x - 1, y, wall).cell(x + 1, y, wall));
    return w.add<ghost>(x, y);
  }
};

// A ghost is of the deadly kind as well, so it is counted here: a size of 1 means that no storm
// was blown.
std::vector<game_object*> storms() { return kit::test_world::objects_of_kind(kind_deadly); }

TEST(Ghost, IsATranslucentDeadlyFloaterOnItsCell) {
  ghost_world gw;
  auto& g = gw.w.add<ghost>(10, 5);
  EXPECT_EQ(gw.w.cell_of(g), (cell{10, 5}));
  EXPECT_EQ(gw.w.pixel_of(g), (cell{resting_x(10), resting_y(5)}));
  EXPECT_EQ(g.kind, kind_deadly);
  // 0xB333 is about 0.7 in 16.16 fixed point.
  EXPECT_EQ(g.speed, 0xB333);
  EXPECT_EQ(g.sprite_group, 8);
  const sprite_record& r = gw.w.sprite_of(g);
  EXPECT_EQ(r.mask, group8 + 26);
  EXPECT_NE(r.drawer, 0);
  EXPECT_EQ(r.drawer, gw.w.scene().drawer_slot(drawer_kind::fog_glass));
  EXPECT_TRUE(r.flags & policy::sprite_flags.translucent);
}

TEST(Ghost, FloatsToAWallTurnsAndFloatsBack) {
  ghost_world gw;
  gw.w.map(fixtures::jlev_writer().cell(8, 5, wall).cell(12, 5, wall));
  auto& g = gw.w.add<ghost>(9, 5);   // only the right is free: it sets off that way
  gw.w.tick();
  EXPECT_EQ(g.state, step_right);
  EXPECT_EQ(gw.w.cell_of(g), (cell{10, 5}));
  std::vector<int> cells;
  gw.w.run_until([&] {
    // A cell is noted only while the ghost is at rest and only when it differs from the last one.
    // Walls at 8 and 12 leave cells 9 to 11, so the list shows a turn at 11 and another at 9.
    if (!g.moving && (cells.empty() || cells.back() != g.cell_x)) cells.push_back(g.cell_x);
    return cells.size() >= 5;
  });
  EXPECT_EQ(cells, (std::vector<int>{10, 11, 10, 9, 10}));
  for (int i = 0; i < 40; ++i) {
    gw.w.tick();
    int mask = gw.w.sprite_of(g).mask - group8;
    EXPECT_TRUE(g.state == step_left ? mask >= 26 && mask < 32 : mask >= 32 && mask < 38) << mask;
  }
}

TEST(Ghost, SetsOffInEitherDirectionWhenBothSidesAreFree) {
  int left = 0, right = 0;
  // The choice is random, so twenty seeds are tried and each direction has to turn up at least
  // once.
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    kit::test_world w(seed);
    auto& g = w.add<ghost>(10, 5);
    w.tick();
    ASSERT_TRUE(g.state == step_left || g.state == step_right);
    (g.state == step_left ? left : right)++;
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

TEST(Ghost, BoxedInStaysAndTurnsEveryTick) {
  ghost_world gw;
  auto& g = gw.boxed_ghost(10, 5);
  // Starting from left, the first tick turns it right, the second left again, and so on.
  g.last_state = step_left;
  for (int i = 0; i < 6; ++i) {
    gw.w.tick();
    EXPECT_EQ(g.moving, 0);
    EXPECT_EQ(gw.w.cell_of(g), (cell{10, 5}));
    EXPECT_EQ(g.last_state, i % 2 ? step_left : step_right) << i;
  }
}

TEST(Ghost, BlowsAStormAtAPlayerDiagonallyBelowAndPauses) {
  struct side_case { int side; uint8_t facing; int first; };
  // With the ghost on (10, 5) the player stands on (9, 6) or (11, 6). The last number is the first
  // of the six frames for that facing.
  for (side_case c : {side_case{-1, step_left, 26}, side_case{1, step_right, 32}}) {
    SCOPED_TRACE(c.side);
    ghost_world gw;
    auto& g = gw.boxed_ghost(10, 5);
    auto& p = gw.player(10 + c.side, 6);
    gw.w.tick();
    EXPECT_EQ(g.state, 20);
    EXPECT_EQ(g.last_state, c.facing);
    // A pause lasts 30 to 59 ticks and the tick that blew has already taken one off, so the timer
    // reads 29 to 58 here.
    EXPECT_GE(g.timer, 30 - 1);
    EXPECT_LT(g.timer, 59);
    auto found = storms();
    ASSERT_EQ(found.size(), 2u);   // the ghost and its storm
    // The order of the list is not relied on here; whichever object is not the ghost is the storm.
    game_object* s = found[0] == &g ? found[1] : found[0];
    EXPECT_EQ(gw.w.cell_of(*s), gw.w.cell_of(p));
    EXPECT_EQ(s->direction, c.side);
    int mask = gw.w.sprite_of(g).mask - group8;
    EXPECT_GE(mask, c.first);
    EXPECT_LT(mask, c.first + 6);
    int pause = g.timer + 1;
    p.active = 0;   // no second blow when the pause ends
    int ticks = gw.w.run_until([&] { return g.moving == 0; });
    // The tick that blew counts as part of the pause: a timer of 29 means 29 more ticks and 30 in
    // all.
    EXPECT_EQ(ticks + 1, pause);
    EXPECT_GE(pause, 30);
    EXPECT_LT(pause, 60);
  }
}

TEST(Ghost, LeavesAloneFiguresItMustNotBlowAt) {
  struct spare_case { const char* what; int x, y; intptr_t ready; uint8_t kind; bool active; };
  // Each case misses one condition for a blow: the place, the answer to 18222, the kind or being
  // active.
  for (spare_case c : {spare_case{"right below", 10, 6, 1, kind_player, true},
                       spare_case{"two rows below", 9, 7, 1, kind_player, true},
                       spare_case{"same row", 9, 5, 1, kind_player, true},
                       spare_case{"two columns aside", 8, 6, 1, kind_player, true},
                       spare_case{"not ready", 9, 6, 0, kind_player, true},
                       spare_case{"not a player", 11, 6, 1, kind_captive, true},
                       spare_case{"out of play", 11, 6, 1, kind_player, false}}) {
    SCOPED_TRACE(c.what);
    ghost_world gw;
    auto& g = gw.boxed_ghost(10, 5);
    auto& p = gw.player(c.x, c.y, c.ready);
    // Kind and activity are changed after the figure was entered in the list, so it stays listed
    // and the ghost has to look at the figure itself.
    p.kind = c.kind;
    p.active = c.active;
    gw.w.run(3);
    EXPECT_EQ(g.moving, 0);
    EXPECT_EQ(storms().size(), 1u);
    EXPECT_EQ(gw.w.samples().count(sample_storm), 0);
  }
}

TEST(Ghost, OnlyPlayersTheGameHasAreWatched) {
  ghost_world gw;
  player_progress.players = 1;
  auto& g = gw.boxed_ghost(10, 5);
  // Player one is far out of reach, so a storm could only come from the second figure, which
  // stands where a blow would otherwise follow.
  gw.player(12, 20);
  gw.player(11, 6);   // the second player of a one-player game
  gw.w.tick();
  EXPECT_EQ(g.moving, 0);
  EXPECT_EQ(storms().size(), 1u);
}

TEST(Ghost, TwoPlayersOnBothSidesEachGetAStormAndPlayerOneDecidesTheFacing) {
  struct order_case { int one_side; uint8_t facing; };
  // Both arrangements are tried, so the facing is shown to follow the first listed player and not
  // a fixed side.
  for (order_case c : {order_case{-1, step_left}, order_case{1, step_right}}) {
    SCOPED_TRACE(c.one_side);
    ghost_world gw;
    auto& g = gw.boxed_ghost(10, 5);
    gw.player(10 + c.one_side, 6);
    gw.player(10 - c.one_side, 6);
    gw.w.tick();
    EXPECT_EQ(g.state, 20);
    EXPECT_EQ(g.last_state, c.facing);
    EXPECT_EQ(storms().size(), 3u);
    EXPECT_EQ(gw.w.samples().count(sample_storm), 2);
    int directions = 0;
    for (game_object* s : storms())
      if (s != &g) directions += s->direction * (s->cell_x - 10);
    EXPECT_EQ(directions, 2);   // each storm blows away from the ghost, on its player's cell
  }
}

TEST(Ghost, AfterItsPauseFloatsOnTheWayItLastBlew) {
  ghost_world gw;
  auto& g = gw.w.add<ghost>(10, 5);
  auto& p = gw.player(11, 6);
  gw.w.tick();
  ASSERT_EQ(g.state, 20);
  // With the player out of play no new blow follows, so the pause can end in a step.
  p.active = 0;
  gw.w.run_until([&] { return g.state != 20; });
  EXPECT_EQ(g.state, step_right);
  EXPECT_EQ(gw.w.cell_of(g), (cell{11, 5}));
}

TEST(Ghost, NudgesOnlyByOneCellSideways) {
  ghost_world gw;
  auto& g = gw.boxed_ghost(10, 5);
  struct nudge_case { intptr_t arg, result; };
  // The refused arguments come first, since the accepted one makes the ghost blow and so changes
  // its state. No player is needed: the storm appears one column to the side and one row down.
  for (nudge_case c : {nudge_case{0, 0}, nudge_case{2, 0}, nudge_case{-2, 0}, nudge_case{1, 1}})
    EXPECT_EQ(gw.w.send(g, msg_nudge, c.arg), c.result) << c.arg;
  auto found = storms();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(gw.w.cell_of(*found[1]), (cell{11, 6}));
}

TEST(Ghost, SinksAwayWhenFlowingLiquidTouchesIt) {
  struct flow_case { intptr_t answer_500; bool dies; };
  // The liquid's answer to query 500 decides: 0 kills the ghost, 1 spares it.
  for (flow_case c : {flow_case{0, true}, flow_case{1, false}}) {
    SCOPED_TRACE(c.answer_500);
    ghost_world gw;
    auto& g = gw.boxed_ghost(10, 5);
    // The facing picks the sinking frames: they run down from 69 when facing right and from 53
    // when facing left.
    g.last_state = step_right;
    auto& flow = gw.w.add<kit::test_object>(10, 5, kind_pipe_flow);
    flow.on_message = [a = c.answer_500](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
      return type == msg_query && arg == 500 ? a : 0;
    };
    gw.w.tick();
    if (!c.dies) {
      EXPECT_EQ(g.kind, kind_deadly);
      EXPECT_EQ(gw.w.samples().count(sample_gh_death), 0);
      continue;
    }
    EXPECT_EQ(g.kind, kind_inert);
    EXPECT_EQ(g.state, sink);
    // A live ghost answers 1 to this question, a sinking one 0.
    EXPECT_EQ(g.message(msg_query, query_snappable), 0);
    EXPECT_EQ(gw.w.samples().count(sample_gh_death), 1);
    flow.on_message = nullptr;
    flow.message(msg_hit, hit_remove);
    int ticks = ticks_until_gone(gw.w, gw.w.slot_of(g), [&] {
      int mask = gw.w.sprite_of(g).mask - group8;
      EXPECT_LE(mask, 69);
      EXPECT_GT(mask, 69 - 16);
    });
    EXPECT_EQ(ticks + 1, 64);   // sixteen frames at 0.25, the first drawn in the tick it died
    EXPECT_EQ(gw.w.scene().in_use(), 0);
  }
}

TEST(Ghost, OnlyAPlainSinkingHitEndsIt) {
  // These hits are refused with 0 and leave the ghost deadly and in place, whereas the plain value
  // 4 below makes it sink.
  for (intptr_t hit : std::initializer_list<intptr_t>{hit_remove, hit_fly_off, hit_crush, hit_wilt, 0}) {
    ghost_world gw;
    auto& g = gw.boxed_ghost(10, 5);
    EXPECT_EQ(gw.w.send(g, msg_hit, hit), 0) << hit;
    EXPECT_EQ(kit::test_world::object_count(), 1);
    EXPECT_EQ(g.kind, kind_deadly);
  }
  ghost_world gw;
  auto& g = gw.w.add<ghost>(10, 5);   // not floated yet: it sinks facing left
  EXPECT_EQ(gw.w.send(g, msg_hit, 4), 1);
  EXPECT_EQ(g.state, sink);
  int ticks = ticks_until_gone(gw.w, gw.w.slot_of(g), [&] {
    int mask = gw.w.sprite_of(g).mask - group8;
    EXPECT_LE(mask, 53);
    EXPECT_GT(mask, 53 - 16);
  });
  // The hit was sent between ticks, so all 64 ticks are counted here; in the liquid test one has
  // already passed before counting starts.
  EXPECT_EQ(ticks, 64);
}

TEST(Ghost, LiquidDoesNotRestartASinkingGhost) {
  ghost_world gw;
  auto& g = gw.boxed_ghost(10, 5);
  g.last_state = step_left;
  ASSERT_EQ(gw.w.send(g, msg_hit, 4), 1);
  // Sinking has already moved the ghost to the cell below, while the liquid is put on the cell it
  // left.
  ASSERT_EQ(gw.w.cell_of(g), (cell{10, 6}));
  auto& flow = gw.w.add<kit::test_object>(10, 5, kind_pipe_flow);
  flow.on_message = [](kit::test_object&, uint8_t, intptr_t) -> intptr_t { return 0; };
  int ticks = ticks_until_gone(gw.w, gw.w.slot_of(g), [&] { EXPECT_EQ(gw.w.cell_of(g), (cell{10, 6})); });
  // The usual length of one sinking: a restart would have made it longer, and a death by liquid
  // would have played its sample.
  EXPECT_EQ(ticks, 64);
  EXPECT_EQ(gw.w.samples().count(sample_gh_death), 0);
}

TEST(Ghost, AnswersQuestionsAsAGhost) {
  ghost_world gw;
  auto& g = gw.boxed_ghost(10, 5);
  struct answer { intptr_t query, result; };
  // To question 200 a ghost answers 6, where a storm answers 5.
  for (answer a : {answer{200, 6}, answer{query_blocks_move, 1}, answer{query_blocks_cell, 0}, answer{query_body, 0},
                   answer{query_snappable, 1}, answer{query_opens_doors, 1}, answer{query_sets_off, 1},
                   answer{query_counts_inside, 0}})
    EXPECT_EQ(g.message(msg_query, a.query), a.result) << a.query;
  EXPECT_EQ(g.message(msg_push, 0x10000), 0);
  EXPECT_EQ(g.moving, 0);
}

}  // namespace
