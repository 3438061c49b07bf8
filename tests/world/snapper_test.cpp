/*
 * Runs two creatures tick by tick through small levels, a snapper that keeps its place and a fire
 * creature that crawls over floors, walls and ceilings, and compares their state, cell, pixels and
 * sprite mask with worked-out values. A test gives cell codes their flags, loads the map, adds the
 * creature and often sets its timer or surface by hand to skip a random wait. The loaded level is
 * shared as current_map, so a test can also change a cell under a running creature. Other objects
 * act on the creatures through their kind, their place and their answers to messages.
 */
#include "world/fire_creature.h"
#include "world/snapper.h"

#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/level_map.h"
#include "world/samples.h"

#include <gtest/gtest.h>

namespace {

using namespace world;
using kit::cell;

// Expected masks are one of these bases plus a frame number, so frame 997 of group 4 is mask 1397.
constexpr int group4 = 400, group5 = 500;   // first masks in the kit's scene
// These are just numbers until define() gives them flags; one of the edge tests gives ledge other
// flags than fire_world does.
constexpr uint8_t ground = 1, ledge = 2, sticky_ceiling = 3;

using figure = kit::recording<kit::test_creature>;

// An object answering msg_query 200 with a given value, of a given kind.
kit::test_object& toucher(kit::test_world& w, int x, int y, uint8_t kind, intptr_t answer_200) {
  auto& t = w.add<kit::test_object>(x, y, kind);
  // The answer is captured by value because the handler is called long after toucher() has
  // returned. Everything but question 200 gets 0, hits included, so the object acts on a creature
  // through its kind and that one answer.
  t.on_message = [answer_200](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
    return type == msg_query && arg == 200 ? answer_200 : 0;
  };
  return t;
}

// ---- snapper

struct snapper_world {
  // A floor along row 11, so that a snapper at row 10 has solid ground under its cell.
  kit::test_world w;
  snapper_world() {
    w.define(ground, cell_solid | cell_floor);
    w.map(fixtures::jlev_writer().row(11, 0, 36, ground));
  }
};

TEST(Snapper, StandsARowAboveItsCellAndRestsBeforeSwaying) {
  int left = 0, right = 0;
  // The resting side and the length of the rest are random. Twenty fixed seeds show both sides and
  // still give the same result on each run.
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    kit::test_world w(seed);
    auto& s = w.add<snapper>(10, 10);
    EXPECT_EQ(w.cell_of(s), (cell{10, 10}));
    // Its cell is on row 10, but the sprite is drawn a row higher. Figures are matched against the
    // cell's row.
    EXPECT_EQ(w.pixel_of(s), (cell{resting_x(10), resting_y(9)}));
    EXPECT_EQ(s.state, 20);
    EXPECT_EQ(s.moving, 1);
    EXPECT_EQ(s.crushable, 1);
    EXPECT_EQ(s.kind, kind_inert);
    EXPECT_GE(s.timer, 200);
    EXPECT_LT(s.timer, 400);
    // While it rests, last_state already holds the side of the next sway: 18 is left, with frames
    // from 997, and 19 is right, with frames from 989.
    ASSERT_TRUE(s.last_state == 18 || s.last_state == 19);
    EXPECT_EQ(w.sprite_of(s).mask, group4 + (s.last_state == 18 ? 997 : 989));
    (s.last_state == 18 ? left : right)++;
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

TEST(Snapper, SwaysThreeRoundsThenRestsAgain) {
  snapper_world sw;
  auto& s = sw.w.add<snapper>(10, 10);
  // Cuts the random rest of 200 to 399 ticks short, so that the sway starts on the next tick.
  s.timer = 1;
  uint8_t side = s.last_state;
  sw.w.tick();
  ASSERT_EQ(s.state, side);
  int first = group4 + (side == 18 ? 997 : 989);
  int ticks = sw.w.run_until([&] {
    int mask = sw.w.sprite_of(s).mask;
    EXPECT_GE(mask, first);
    EXPECT_LT(mask, first + 8);
    return s.state == 20;
  });
  // Three rounds are 24 * 65536 = 1572864, and 120 steps of 13107 make 1572840, just short, so it
  // takes 121. Starting each round afresh at zero would take 41 ticks a round, 123 in total.
  EXPECT_EQ(ticks, 121);   // three rounds of eight frames at 0.2 (0x3333) a tick, the rest carried on
  EXPECT_GE(s.timer, 200);
  EXPECT_LT(s.timer, 400);
  EXPECT_EQ(s.moving, 1);
}

// A figure beside it: the snap lands 12 ticks later on whoever then stands
// within two cells on that side of the row.
TEST(Snapper, SnapsAtAFigureBesideItAndHitsWhatStandsThereWhenTheSnapLands) {
  // The reach covers the snapper's own column and two columns on the side of the snap, on its own
  // row. The side is fixed when the snap starts: a figure that crosses over in the meantime is
  // missed.
  const struct {
    int start;        // the figure's column relative to the snapper
    int later;        // where it stands when the snap lands
    int row_change;
    bool hit;
  } cases[] = {
      {-1, -1, 0, true}, {-1, -2, 0, true}, {-1, -3, 0, false}, {-1, 0, 0, true},
      {-1, 1, 0, false}, {-1, -1, -1, false},
      {1, 1, 0, true}, {1, 2, 0, true}, {1, 3, 0, false}, {1, -1, 0, false},
  };
  for (const auto& c : cases) {
    snapper_world sw;
    auto& s = sw.w.add<snapper>(10, 10);
    auto& f = sw.w.add<figure>(10 + c.start, 10);
    sw.w.tick();
    const uint8_t snap = c.start < 0 ? 6 : 7;
    ASSERT_EQ(s.state, snap) << c.start;
    sw.w.place(f, 10 + c.later, 10 + c.row_change);
    // The first tick started the snap and these eleven leave it running; the next one lands it.
    // That makes 13 ticks from the start, the number the later tests run.
    sw.w.run(11);
    EXPECT_EQ(s.state, snap);
    // Until then the figure may have been asked questions, but the last message it got must not be
    // a hit.
    EXPECT_TRUE(sw.w.messages(&f).empty() || sw.w.messages(&f).back().type == msg_query);
    sw.w.tick();
    EXPECT_EQ(s.state, c.start < 0 ? 55 : 56);
    const intptr_t hit = c.start < 0 ? 201 : 202;
    bool was_hit = false;
    // The hit counts when the figure accepted it, that is answered 1; an offer it refused would
    // not do.
    for (auto& m : sw.w.messages(&f)) was_hit |= m.type == msg_hit && m.arg == hit && m.answer == 1;
    EXPECT_EQ(was_hit, c.hit) << c.start << " " << c.later << " " << c.row_change;
    // Compares both ways, so a figure that was missed must not have gone into the bitten state
    // either.
    EXPECT_EQ(f.state == (c.start < 0 ? 45 : 46), c.hit);
  }
}

TEST(Snapper, SnapsAtOnceAlsoWhileSwayingButNotAtFiguresFurtherOff) {
  snapper_world sw;
  auto& s = sw.w.add<snapper>(10, 10);
  s.timer = 1;
  sw.w.run(5);
  ASSERT_TRUE(s.state == 18 || s.state == 19);
  // Two columns off is within reach of a landing snap but does not start one, and neither does a
  // figure in the next column a row higher.
  auto& f = sw.w.add<figure>(12, 10);
  sw.w.add<figure>(11, 9);
  sw.w.tick();
  EXPECT_TRUE(s.state == 18 || s.state == 19);
  sw.w.place(f, 11, 10);
  // One tick is enough: the sway is broken off without finishing its round.
  sw.w.tick();
  EXPECT_EQ(s.state, 7);
}

TEST(Snapper, TheSnapGoesToOneFigureOnlyTheLastThatTakesIt) {
  snapper_world sw;
  auto& s = sw.w.add<snapper>(10, 10);
  auto& near = sw.w.add<figure>(9, 10);
  auto& far = sw.w.add<figure>(8, 10);
  // Both figures are within reach on the left when the snap lands; far, added after near, ends up
  // bitten and near does not.
  sw.w.run(13);
  ASSERT_EQ(s.state, 55);
  EXPECT_EQ(far.state, 45);
  EXPECT_NE(near.state, 45);
}

TEST(Snapper, RecoversThenRestsAndSwaysOnTheSideItSnappedAt) {
  for (int side : {-1, 1}) {
    snapper_world sw;
    auto& s = sw.w.add<snapper>(10, 10);
    auto& f = sw.w.add<figure>(10 + side, 10);
    sw.w.run(13);   // snap and bite
    // Moved well out of range, or the snapper would snap again instead of going back to its sway.
    sw.w.place(f, 20, 10);
    const int recover = side < 0 ? 55 : 56;
    ASSERT_EQ(s.state, recover);
    int ticks = sw.w.run_until([&] { return s.state != recover; });
    // Six frames are 393216, and 60 steps of 6553 make 393180, so the 61st completes them.
    EXPECT_EQ(ticks, 61);   // six frames at 0.1 (0x1999) a tick
    EXPECT_EQ(s.state, 20);
    // The rest after a recovery lasts a single tick here, not the 200 or more of an ordinary one.
    sw.w.tick();
    EXPECT_EQ(s.state, side < 0 ? 18 : 19);
    // Changing state leaves the old picture up for this tick; the sway's first frame comes with
    // the next.
    EXPECT_EQ(sw.w.sprite_of(s).mask, group4 + (side < 0 ? 1025 : 1014));   // last recovery frame
    sw.w.tick();
    EXPECT_EQ(sw.w.sprite_of(s).mask, group4 + (side < 0 ? 997 : 989));
  }
}

TEST(Snapper, IsCrushedOnceShowingItsFlatSpriteForFourTicks) {
  snapper_world sw;
  auto& s = sw.w.add<snapper>(10, 10);
  // The flat sprite also depends on the side it last faced, despite the variable's name: 486 for
  // left and 485 for right.
  int left_sprite = s.last_state == 18 ? 486 : 485;
  EXPECT_EQ(sw.w.send(s, msg_hit, hit_crush), 1);
  EXPECT_EQ(s.state, crushed);
  EXPECT_EQ(s.crushable, 0);
  EXPECT_EQ(s.timer, -4);
  EXPECT_EQ(sw.w.sprite_of(s).mask, group4 + left_sprite);
  // The first crush cleared crushable, so a second one is refused and cannot start the count
  // again.
  EXPECT_EQ(sw.w.send(s, msg_hit, hit_crush), 0);
  // The timer counts up from -4, so for four ticks the snapper lies flat without a sound or a
  // move. On the fifth the sound plays and it drops to row 11.
  sw.w.run(4);
  EXPECT_EQ(sw.w.samples().count(sample_die_bld), 0);
  EXPECT_EQ(sw.w.cell_of(s), (cell{10, 10}));
  sw.w.tick();
  EXPECT_EQ(sw.w.samples().count(sample_die_bld), 1);
  EXPECT_EQ(sw.w.cell_of(s), (cell{10, 11}));
  sw.w.run_until([&] { return !s.active; }, 400);
  EXPECT_EQ(s.active, 0);
  EXPECT_EQ(s.sprite, -1);
}

TEST(Snapper, ACrushOverOpenGroundThrowsIt) {
  // A bare world without the floor of snapper_world: with nothing solid below, the same hit throws
  // the creature instead of flattening it.
  kit::test_world w;
  auto& s = w.add<snapper>(10, 10);
  EXPECT_EQ(w.send(s, msg_hit, hit_crush), 1);
  EXPECT_EQ(s.state, fly_off);
  EXPECT_EQ(s.crushable, 0);
}

TEST(Snapper, SurvivesEveryOtherHit) {
  snapper_world sw;
  auto& s = sw.w.add<snapper>(10, 10);
  // 201 and 202 are the hits a snapper deals itself, so one snapper cannot hurt another.
  for (intptr_t arg : {0, 5, 100, 201, 202, 1000}) {
    EXPECT_EQ(sw.w.send(s, msg_hit, arg), 0) << arg;
    EXPECT_EQ(s.state, 20) << arg;
    EXPECT_NE(man_at(sw.w.slot_of(s)), nullptr);
  }
  EXPECT_EQ(sw.w.send(s, msg_query, query_snappable), 1);   // a creature still
  EXPECT_EQ(sw.w.send(s, msg_hit, hit_fly_off), 1);
  EXPECT_EQ(s.state, fly_off);
  EXPECT_EQ(s.kind, kind_inert);
}

TEST(Snapper, ADeadlyContactAnsweringThreeThrowsIt) {
  for (intptr_t answer : {1, 3, 4}) {
    snapper_world sw;
    auto& s = sw.w.add<snapper>(10, 10);
    // Placed on row 9, where the snapper's sprite is drawn, not on row 10 of its cell.
    toucher(sw.w, 10, 9, kind_deadly, answer);
    sw.w.tick();
    // Of the three answers to question 200 only 3 throws it. 3 is what the quarters of a sphere
    // answer, and 4 is a fire creature's answer, so that one leaves it alone.
    EXPECT_EQ(s.state == fly_off, answer == 3) << answer;
    EXPECT_EQ(sw.w.samples().count(sample_die_fly), answer == 3 ? 1 : 0);
  }
}

// ---- fire creature

struct fire_world {
  // Defines the codes but leaves the map open: a test first writes its cells into map and then
  // calls load(), as cells written later would not reach the level.
  kit::test_world w;
  fixtures::jlev_writer map;
  fire_world() {
    w.define(ground, cell_solid | cell_floor);
    w.define(ledge, cell_solid | cell_fire_edge);
    w.define(sticky_ceiling, cell_solid | cell_casts_shadow);
  }
  void load() { w.map(map); }
  fire_creature& add(int x, int y, int variant = 0) {
    auto& f = w.add<fire_creature>(x, y, variant);
    f.moves_left = 100;   // no pauses unless a test wants them
    return f;
  }
  // One on a floor at (10, 10) in a long pause: it stays put.
  fire_creature& staying() {
    map.row(11, 0, 36, ground);
    load();
    auto& f = add(10, 10);
    // Replaces the start timer of 1. Being in state 20 with 300 ticks left, the creature keeps
    // still for tests that need it in one place.
    f.timer = 300;
    return f;
  }
};

TEST(FireCreature, StartsOnTheFloorAsADeadlyCreature) {
  kit::test_world w;
  for (int variant : {0, 1}) {
    // Added straight to the world and not through fire_world::add(), which would overwrite the
    // random moves_left checked below.
    auto& f = w.add<fire_creature>(5 + variant, 7, variant);
    EXPECT_EQ(f.kind, kind_deadly);
    EXPECT_EQ(f.surface, fire_creature::floor);
    EXPECT_EQ(f.state, 20);
    EXPECT_EQ(f.timer, 1);
    // While it pauses, frame_position holds the way it will go on: 0 is left and 2 is right.
    EXPECT_EQ(f.frame_position, variant ? 2 : 0);
    EXPECT_GE(f.moves_left, 4);
    EXPECT_LE(f.moves_left, 9);
    EXPECT_EQ(f.flame_sprite, -1);
    EXPECT_EQ(f.sprite_group, 5);
    EXPECT_EQ(w.sprite_of(f).mask, group5 + 25);
    EXPECT_EQ(w.pixel_of(f), (cell{resting_x(5 + variant), resting_y(7)}));
  }
}

TEST(FireCreature, CrawlsAlongTheFloorACellIn48Ticks) {
  for (int variant : {0, 1}) {
    fire_world fw;
    fw.map.row(11, 0, 36, ground);
    fw.load();
    auto& f = fw.add(10, 10, variant);
    fw.w.tick();   // the start pause ends and the first crawl begins
    const int to = variant ? 11 : 9;
    ASSERT_EQ(f.state, variant ? step_right : step_left);
    // The cell changes as soon as the crawl begins; the sprite catches up over the following 48
    // ticks.
    EXPECT_EQ(fw.w.cell_of(f), (cell{to, 10}));
    // Six steps of eight ticks close the gap to the new cell. At t = 8 a creature going left is
    // drawn 13 px right of its cell with frame 2, mask 527; one going right is as far to the left.
    const int offsets[6] = {17, 13, 10, 7, 3, 0};
    const int frames[6] = {1, 2, 3, 2, 1, 0};
    for (int t = 0; t < 48; ++t) {
      fw.w.tick();
      if (t == 47) break;   // the next crawl is decided in the same tick
      int off = variant ? -offsets[t / 8] : offsets[t / 8];
      EXPECT_EQ(fw.w.pixel_of(f), (cell{resting_x(to) + off, resting_y(10)})) << t;
      EXPECT_EQ(fw.w.sprite_of(f).mask, group5 + 25 + frames[t / 8]) << t;
    }
    EXPECT_EQ(f.state, variant ? step_right : step_left);
    EXPECT_EQ(fw.w.cell_of(f), (cell{variant ? 12 : 8, 10}));
  }
}

TEST(FireCreature, PausesAfterItsMovesAndGoesOnTheSameWay) {
  fire_world fw;
  fw.map.row(11, 0, 36, ground);
  fw.load();
  auto& f = fw.add(20, 10, 1);
  // The third move is used up by the pause itself, so 3 gives two crawls: from column 20 to 21 on
  // the first tick and to 22 after 48 more, then the pause at the next decision.
  f.moves_left = 3;
  fw.w.run(1 + 48 + 48);   // two crawls right
  ASSERT_EQ(f.state, 20);
  EXPECT_EQ(fw.w.cell_of(f), (cell{22, 10}));
  // Kept at 2 so that the creature goes on to the right after the pause; moves_left has been drawn
  // anew as well.
  EXPECT_EQ(f.frame_position, 2);
  EXPECT_GE(f.timer, 40);
  EXPECT_LT(f.timer, 90);
  EXPECT_GE(f.moves_left, 4);
  EXPECT_LE(f.moves_left, 9);
  int pause = f.timer;
  fw.w.run(pause - 1);
  EXPECT_EQ(f.state, 20);
  fw.w.tick();
  EXPECT_EQ(f.state, step_right);
}

TEST(FireCreature, ClimbsAWallInFrontOfIt) {
  const struct { int variant, wall, surface, state; int frames[4]; } cases[] = {
      {0, 9, fire_creature::wall_left, 18, {49, 48, 47, 33}},
      {1, 11, fire_creature::wall_right, 19, {50, 51, 52, 37}},
  };
  for (const auto& c : cases) {
    fire_world fw;
    // The wall is two cells high, so after the turn there is still wall beside row 9 to climb.
    fw.map.row(11, 0, 36, ground).cell(c.wall, 10, ground).cell(c.wall, 9, ground);
    fw.load();
    auto& f = fw.add(10, 10, c.variant);
    fw.w.tick();
    ASSERT_EQ(f.state, c.state);
    EXPECT_EQ(f.surface, c.surface);
    EXPECT_EQ(fw.w.cell_of(f), (cell{10, 10}));
    // Four frames of eight ticks. The check stops after 31 because the 32nd tick already starts
    // the climb and moves the cell to row 9.
    for (int t = 0; t < 31; ++t) {
      fw.w.tick();
      EXPECT_EQ(fw.w.sprite_of(f).mask, group5 + c.frames[t / 8]) << t;
    }
    fw.w.tick();
    EXPECT_EQ(f.state, step_up);
    EXPECT_EQ(fw.w.cell_of(f), (cell{10, 9}));
    fw.w.tick();
    // Rows are 24 px apart, so 20 px below the resting place of row 9 means that the first step up
    // has covered 4 px.
    EXPECT_EQ(fw.w.pixel_of(f), (cell{resting_x(10), resting_y(9) + 20}));
    // The climbing frames start at 33 on a left wall and at 37 on a right one; the 1 is the second
    // frame, as on the first tick of a crawl.
    EXPECT_EQ(fw.w.sprite_of(f).mask, group5 + 33 + 1 + (c.variant ? 4 : 0));
  }
}

TEST(FireCreature, TurnsAroundAnOuterEdgeOntoTheWallBelow) {
  const struct { int variant, end_x, surface, state; bool shifted; } cases[] = {
      {0, 9, fire_creature::wall_right, 13, false},
      {1, 11, fire_creature::wall_left, 14, false},
      {0, 9, fire_creature::wall_right, 13, true},
      {1, 11, fire_creature::wall_left, 14, true},
  };
  for (const auto& c : cases) {
    fire_world fw;
    // Three cells deep, so that there is still wall beside the creature when it goes on down to
    // row 12.
    fw.map.cell(10, 11, ground).cell(10, 12, ground).cell(10, 13, ground);
    fw.map.cell(c.variant ? 11 : 9, 11, c.shifted ? ledge : 0);   // the edge marker lies in open space
    // Redefined without cell_solid: fire_world's ledge is solid and would stand in the way of the
    // turn.
    fw.w.define(ledge, cell_fire_edge);
    fw.load();
    auto& f = fw.add(10, 10, c.variant);
    fw.w.tick();
    ASSERT_EQ(f.state, c.state);
    EXPECT_EQ(f.edge_shift, c.shifted ? 1 : 0);
    // The turn takes the cell round the corner in two moves, first sideways on row 10 and then
    // down to row 11. These 9, 8 and 15 ticks add up to the 32 of a whole turn.
    fw.w.run(9);
    EXPECT_EQ(fw.w.cell_of(f), (cell{c.end_x, 10}));
    fw.w.run(8);
    EXPECT_EQ(fw.w.cell_of(f), (cell{c.end_x, 11}));
    // Half a cell towards the block: to the right for the creature on its left side, to the left
    // for the other.
    int shift = c.shifted ? (c.variant ? -10 : 10) : 0;
    EXPECT_EQ(fw.w.pixel_of(f), (cell{resting_x(c.end_x) + shift, resting_y(11)}));
    fw.w.run(15);
    EXPECT_EQ(f.surface, c.surface);
    EXPECT_EQ(f.state, step_down);   // and on down the wall
    EXPECT_EQ(fw.w.cell_of(f), (cell{c.end_x, 12}));
    EXPECT_EQ(fw.w.sprite_of(f).mask, group5 + (c.surface == fire_creature::wall_left ? 33 : 37));
    fw.w.run(10);
    EXPECT_EQ(fw.w.pixel_of(f).x, resting_x(c.end_x) + shift) << "the shift holds down the wall";
  }
}

// Leftwards (variant 0) it goes round the lone block anticlockwise, rightwards
// (variant 1) clockwise, and comes back to where it started.
TEST(FireCreature, GoesRoundABlockEitherWayAndComesBackToWhereItStarted) {
  struct way {
    int variant;
    std::vector<cell> around;
    uint8_t turning;   // the edge turn it is in when it starts the second round
  };
  const way ways[] = {
      {0, {{10, 9}, {9, 9}, {9, 10}, {9, 11}, {10, 11}, {11, 11}, {11, 10}, {11, 9}, {10, 9}, {9, 9}}, 13},
      {1, {{10, 9}, {11, 9}, {11, 10}, {11, 11}, {10, 11}, {9, 11}, {9, 10}, {9, 9}, {10, 9}, {11, 9}}, 14},
  };
  for (const way& c : ways) {
    SCOPED_TRACE(c.variant);
    fire_world fw;
    fw.map.cell(10, 10, ground);   // a lone block floating in space
    fw.load();
    auto& f = fw.add(10, 9, c.variant);
    std::vector<cell> visited;
    fw.w.run_until([&] {
      // Skips the start pause, so that the list begins with the cell of the first move.
      if (!f.moving) return false;
      // Adds a cell just when it differs from the last one, as the creature spends many ticks in
      // each.
      if (visited.empty() || !(visited.back() == fw.w.cell_of(f))) visited.push_back(fw.w.cell_of(f));
      // Ten entries are the eight cells round the block and the first two again, which proves the
      // loop closes and goes on.
      return visited.size() > 9;
    }, 2000);
    EXPECT_EQ(visited, c.around);
    EXPECT_EQ(f.state, c.turning);
    EXPECT_EQ(f.kind, kind_deadly);
  }
}

TEST(FireCreature, OnACeilingCrawlsOnlyUnderMarkedCellsAndElseTurnsBack) {
  for (uint8_t code : {sticky_ceiling, ground}) {
    fire_world fw;
    // The ceiling is marked all along except, in the second case, at column 9, straight ahead of
    // the creature. That cell is then solid but lacks cell_casts_shadow.
    fw.map.row(9, 0, 36, sticky_ceiling).cell(9, 9, code).row(20, 0, 36, ground);
    fw.load();
    auto& f = fw.add(10, 10, 0);
    // Creatures start on the floor, so a ceiling crawler has to be set by hand before its first
    // tick.
    f.surface = fire_creature::ceiling;
    fw.w.tick();
    if (code == sticky_ceiling) {
      EXPECT_EQ(f.state, step_left);
      EXPECT_EQ(fw.w.cell_of(f), (cell{9, 10}));
      fw.w.tick();
      EXPECT_EQ(fw.w.sprite_of(f).mask, group5 + 29 + 1);
    } else {
      EXPECT_EQ(f.state, 20);
      // Turning back is a pause of one tick with the direction swapped, so it sets off to the
      // right on the next.
      EXPECT_EQ(f.timer, 1);
      EXPECT_EQ(f.frame_position, 2);
      fw.w.tick();
      EXPECT_EQ(f.state, step_right);
      EXPECT_EQ(fw.w.cell_of(f), (cell{11, 10}));
    }
  }
}

TEST(FireCreature, PausingOnACeilingOverOpenSpaceDropsOneTimeInFour) {
  fire_world fw;
  // The ceiling spans the level, but the floor is far down at row 20 below columns 0 to 17 and
  // right under the creatures from 18 on. Only the first part is open space.
  fw.map.row(9, 0, 36, sticky_ceiling).row(20, 0, 17, ground).row(11, 18, 36, ground);
  fw.load();
  int drops_open = 0, drops_floor = 0;
  for (int round = 0; round < 40; ++round) {
    std::vector<fire_creature*> all;
    for (int x = 1; x < 36; x += 2) {
      auto& f = fw.add(x, 10);
      f.surface = fire_creature::ceiling;
      f.timer = 2;
      all.push_back(&f);
    }
    fw.w.tick();
    for (auto* f : all) {
      // A pause that still has time left must not drop anything; the chance comes at its end.
      EXPECT_NE(f->state, fall);
      f->timer = 1;   // the end of the pause comes next tick
    }
    fw.w.tick();
    for (auto* f : all) {
      if (f->state == fall) (f->cell_x < 18 ? drops_open : drops_floor)++;
      // Clears the creatures away so that the next round starts with free cells.
      fw.w.send(*f, msg_hit, hit_remove);
    }
  }
  EXPECT_EQ(drops_floor, 0);
  // 9 x 40 chances at 1/4: 90 expected.
  EXPECT_GT(drops_open, 60);
  // The spread is about 8 (the root of 360 * 1/4 * 3/4), so both limits lie more than three and a
  // half spreads from 90. They leave room for chance but would catch a different rate.
  EXPECT_LT(drops_open, 125);
}

TEST(FireCreature, FallsWhenItsWallDisappearsAndLandsOnTheFloor) {
  fire_world fw;
  fw.map.cell(9, 5, ground).row(11, 0, 36, ground);
  fw.load();
  auto& f = fw.add(10, 5, 0);
  f.surface = fire_creature::wall_left;
  // A long pause, to show that support is checked while it rests too and not just before a move.
  f.timer = 100;
  fw.w.run(3);
  EXPECT_EQ(f.state, 20);
  set_cell_code(current_map, 9, 5, 0);   // a door opens
  fw.w.tick();
  ASSERT_EQ(f.state, fall);
  // Whatever frame it had on the wall, falling leaves it with one of the two floor directions,
  // ready for the landing.
  EXPECT_TRUE(f.frame_position == 0 || f.frame_position == 2);
  // As with a crawl, the cell is already the next one down on the tick the fall begins.
  EXPECT_EQ(fw.w.cell_of(f), (cell{10, 6}));
  fw.w.run_until([&] { return f.state != fall; }, 400);
  EXPECT_EQ(fw.w.cell_of(f).y, 10);
  EXPECT_EQ(f.surface, fire_creature::floor);
  EXPECT_NE(f.state, fall);
}

TEST(FireCreature, FallingIntoTheBottomRowRemovesIt) {
  kit::test_world w;
  auto& f = w.add<fire_creature>(10, 20, 0);
  // Slot and sprite are noted now because the creature is removed below and must not be read after
  // that.
  int slot = w.slot_of(f);
  int sprite = f.sprite;
  w.tick();
  ASSERT_EQ(f.state, fall);
  w.run_until([&] { return man_at(slot) == nullptr; }, 400);
  EXPECT_EQ(man_at(slot), nullptr);
  EXPECT_FALSE(w.scene().allocated(sprite));
}

TEST(FireCreature, AFlameSetsItAlightAndAfterFourRoundsItBurnsUp) {
  fire_world fw;
  auto& f = fw.staying();
  // Same kind and same cell as the flame further down; only the answer differs, so it is the
  // answer 1 that sets the creature alight.
  auto& other = toucher(fw.w, 10, 10, kind_deadly, 4);   // another fire creature's answer
  fw.w.tick();
  EXPECT_EQ(f.flame_sprite, -1);
  other.kind = kind_inert;
  auto& flame = toucher(fw.w, 10, 10, kind_deadly, 1);
  fw.w.tick();
  ASSERT_GE(f.flame_sprite, 0);
  EXPECT_EQ(fw.w.samples().count(sample_fire), 1);
  // Removed so that the burning seen from here on is the creature's own.
  fw.w.send(flame, msg_hit, hit_remove);
  const int flame_slot = f.flame_sprite;

  // 19660/65536 is 0.3 of a frame a tick. A round of eight frames is full at the 27th step, 530820
  // against 524288, and the 6532 left over carry into the next round.
  int32_t pos = 19660;   // one tick of the flame already ran
  int rounds = 0;
  for (int t = 0; t < 120; ++t) {
    const auto& own = fw.w.sprite_of(f);
    const auto& fl = fw.w.scene().sprite(flame_slot);
    EXPECT_EQ(fl.x, own.x);
    EXPECT_EQ(fl.y, own.y - 2);
    EXPECT_EQ(fl.z, own.z + 1);
    // The first round uses its own set of frames, 1015 further on; the later rounds repeat the
    // plain ones.
    EXPECT_EQ(fl.mask, group4 + 152 + (pos >> 16) + (rounds == 0 ? 1015 : 0)) << t;
    EXPECT_EQ(f.burn_rounds, rounds);
    fw.w.tick();
    pos += 19660;
    if (pos >= 8 << 16) pos -= 8 << 16, ++rounds;
  }
  EXPECT_EQ(f.state, 20) << "it burns on while it pauses";
  // Four rounds are already full, but the creature burns up when its pause ends, so the pause is
  // cut short here.
  f.timer = 1;
  fw.w.tick();
  ASSERT_EQ(f.state, 40);
  EXPECT_EQ(f.sprite, -1);
  int slot = fw.w.slot_of(f);
  int ticks = 0;
  for (; ticks < 100 && man_at(slot); ++ticks) {
    fw.w.tick();
    // Checked again after the tick, because the last one removes the creature and f may no longer
    // be read.
    if (man_at(slot)) {
      // 1174 is 152 + 1015 + 7, the last frame of the first round, so the flame dies down by
      // running that round backwards.
      EXPECT_EQ(fw.w.scene().sprite(flame_slot).mask, group4 + 1174 - (f.flame_position >> 16));
    }
  }
  // Eight frames at 0.3 a tick take 27 ticks; one more is allowed.
  EXPECT_LE(ticks, 28);
  EXPECT_EQ(man_at(slot), nullptr);
  EXPECT_FALSE(fw.w.scene().allocated(flame_slot));
}

TEST(FireCreature, ABoulderThrowsItAndThenItIsHarmless) {
  fire_world fw;
  auto& f = fw.staying();
  fw.w.add<kit::test_object>(10, 10, kind_boulder);
  fw.w.tick();
  EXPECT_EQ(f.state, fly_off);
  EXPECT_EQ(f.kind, kind_inert);
  // Once thrown it refuses even hit_remove; it leaves by finishing its flight.
  EXPECT_EQ(fw.w.send(f, msg_hit, hit_remove), 0);
  EXPECT_EQ(fw.w.send(f, msg_query, query_snappable), 0);
  fw.w.run_until([&] { return !f.active; }, 400);
  EXPECT_EQ(f.active, 0);
  EXPECT_EQ(f.sprite, -1);
}

TEST(FireCreature, ABurningCreatureThatLeavesTheLevelTakesItsFlameAlong) {
  fire_world fw;
  auto& f = fw.staying();
  toucher(fw.w, 10, 10, kind_deadly, 1);
  fw.w.tick();
  // Copied because the field goes back to -1 when the creature lets go of its flame.
  const int flame_slot = f.flame_sprite;
  ASSERT_GE(flame_slot, 0);
  EXPECT_EQ(fw.w.send(f, msg_hit, hit_fly_off), 1);
  fw.w.run_until([&] { return !f.active; }, 400);
  EXPECT_EQ(f.flame_sprite, -1);
  EXPECT_FALSE(fw.w.scene().allocated(flame_slot));
}

TEST(FireCreature, AnswersQuestionsOnlyWhileDeadly) {
  kit::test_world w;
  auto& f = w.add<fire_creature>(5, 5, 0);
  const struct { intptr_t question, answer; } cases[] = {
      {200, 4}, {query_blocks_move, 0}, {query_blocks_cell, 0}, {query_body, 1}, {query_opens_doors, 1},
          {query_sets_off, 1}, {query_snappable, 1}, {query_counts_inside, 0}, {300, 0},
  };
  for (auto c : cases) EXPECT_EQ(w.send(f, msg_query, c.question), c.answer) << c.question;
  // The kind alone decides: state and position are as before, yet the answers of 1 and 4 turn to 0
  // and hits are refused.
  f.kind = kind_inert;
  for (auto c : cases) EXPECT_EQ(w.send(f, msg_query, c.question), 0) << c.question;
  EXPECT_EQ(w.send(f, msg_hit, 5), 0);
  EXPECT_EQ(f.state, 20);
}

TEST(FireCreature, AnAcceptedHitMakesItHarmless) {
  kit::test_world w;
  auto& f = w.add<fire_creature>(5, 5, 0);
  // Accepting the hit also makes it inert, which is why the same hit is refused the second time.
  EXPECT_EQ(w.send(f, msg_hit, 5), 1);   // sinks
  EXPECT_EQ(f.state, sink);
  EXPECT_EQ(f.kind, kind_inert);
  EXPECT_EQ(w.send(f, msg_hit, 5), 0);
}

}  // namespace
