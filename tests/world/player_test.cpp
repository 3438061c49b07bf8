// The player character at rest and on the move: steps, turns, falls,
// climbs, pushes, the exit and the border, houses, the fire button's
// actions and the idle fidgets, driven by scripted control bits.
#include "tests/world/player_fixture.h"

#include "tests/kit/test_world.h"
#include "tests/kit/text_recorder.h"
#include "world/bridge.h"
#include "world/captive_pod.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/level_timer.h"
#include "world/lift.h"
#include "world/magic_box.h"
#include "world/push_block.h"
#include "world/samples.h"
#include "world/score_popup.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using namespace player_kit;

TEST_F(player_test, WaitsInvisibleUntilItsHaloArrivesOnce) {
  // A new player is already listed and has its panel, but it has no sprite and counts as moving
  // until a halo's nudge arrives.
  player& p = w.add<player>(col, row, 0);
  EXPECT_EQ(p.kind, kind_player);
  EXPECT_EQ(p.state, waiting);
  EXPECT_TRUE(p.moving);
  EXPECT_LT(p.sprite, 0);
  EXPECT_EQ(p.speed, player_speed);
  EXPECT_EQ(player_list.at(0), &p);
  EXPECT_EQ(p.panel.count, 5);
  EXPECT_EQ(p.panel.origin, 20);
  // The halos need 51 ticks to arrive, so after five the player must still be waiting.
  w.run(5);
  EXPECT_EQ(p.state, waiting);

  // This is the message arrive() sends in the other tests. The first one is accepted with 1 and
  // makes the sprite; as several halos come in, later ones must change nothing.
  EXPECT_EQ(w.send(p, msg_nudge, 10000), 1);
  ASSERT_GE(p.sprite, 0);
  EXPECT_EQ(sprite_mask(p), group4 + 216);
  EXPECT_EQ(p.moving, 0);
  EXPECT_EQ(w.send(p, msg_nudge, 10000), 0);   // later halos are ignored
  w.tick();
  EXPECT_EQ(p.state, idle);
  EXPECT_EQ(sprite_mask(p), group4 + 216);
}

TEST_F(player_test, StepsOneCellInSeventeenTicks) {
  player& p = arrive();
  held[0] = control_left;
  // The cell changes on the first tick of a step, while the sprite still has the whole way to go;
  // its pixel position catches up when moving ends.
  w.tick();
  EXPECT_EQ(p.state, step_left);
  EXPECT_EQ(w.cell_of(p), (cell{col - 1, row}));
  // The key is let go at once, since a step that has begun runs to its end by itself. The 1 added
  // below counts the tick already spent.
  held[0] = 0;
  int ticks = 1 + w.run_until([&] { return !p.moving; });
  EXPECT_EQ(ticks, 17);
  EXPECT_EQ(w.pixel_of(p).x, resting_x(col - 1));
}

TEST_F(player_test, PressingTheOtherWayOnlyTurnsThenSteps) {
  player& p = arrive();
  held[0] = control_right;
  w.tick();
  EXPECT_EQ(p.state, turn_right);
  // While turning, last_state already holds the pose the turn leads to.
  EXPECT_EQ(p.last_state, step_right);
  // Right stays held, so the step follows the turn without a new press, 10 to 12 ticks after the
  // key went down.
  int ticks = 1 + w.run_until([&] { return p.state == step_right; });
  EXPECT_EQ(w.cell_of(p), (cell{col + 1, row}));
  EXPECT_GE(ticks, 10);
  EXPECT_LE(ticks, 12);
}

TEST_F(player_test, FallsOfFourCellsAreSurvivedAndTheFifthCellKills) {
  struct { int height; bool dies; } cases[] = {{1, false}, {4, false}, {5, true}, {7, true}};
  for (auto c : cases) {
    SCOPED_TRACE(c.height);
    // The height is the number of cells fallen: with row 19, a height of 5 starts in row 14 and
    // kills, and a height of 4 starts in row 15 and does not.
    player& p = arrive(col, row - c.height);
    w.run_until([&] { return p.cell_y == row && !p.moving; });
    // Landing and the state that follows it are not the same tick, so two more let the player
    // settle into idle or trodden.
    w.run(2);
    EXPECT_EQ(w.cell_of(p), (cell{col, row}));
    EXPECT_EQ(p.outcome, c.dies ? outcome_dead : outcome_playing);
    EXPECT_EQ(p.state, c.dies ? int(trodden) : int(idle));
    EXPECT_EQ(w.samples().count(sample_fall_dth), c.dies ? 1 : 0);
    if (c.dies) {
      w.run_until([&] { return !p.active; }, 400);
      EXPECT_FALSE(p.active);
      EXPECT_EQ(w.send(p, msg_query, 0), 0);   // dead, not out through the exit
    }
    w.send(p, msg_hit, hit_remove);
    player_list.clear();
    w.samples().clear();
  }
}

TEST_F(player_test, ClimbsALadderAndStandsInFrontPoseOverItsTop) {
  put(col, row, ladder_code);
  put(col, row - 1, ladder_code);
  player& p = arrive();
  move(p, control_up);
  EXPECT_EQ(w.cell_of(p), (cell{col, row - 1}));
  // The cell reached here holds no ladder and no floor of its own, yet the player rests in it
  // above the ladder's top and can climb back down.
  move(p, control_up);
  EXPECT_EQ(w.cell_of(p), (cell{col, row - 2}));
  EXPECT_EQ(p.last_state, front_pose);
  move(p, control_down);
  EXPECT_EQ(w.cell_of(p), (cell{col, row - 1}));
}

TEST_F(player_test, ASolidCellAboveALadderStopsTheClimbUnlessItIsTheExit) {
  // Both codes are solid. cell_pass_one on the second is what lets the climb go through.
  struct { uint8_t above; bool climbs; } cases[] = {{wall, false}, {solid_exit, true}};
  for (auto c : cases) {
    SCOPED_TRACE(int(c.above));
    put(col, row, ladder_code);
    put(col, row - 1, c.above);
    player& p = arrive();
    move(p, control_up);
    EXPECT_EQ(w.cell_of(p), (cell{col, c.climbs ? row - 1 : row}));
    // Entering the exit cell is not yet leaving: the tick after the climb takes the player out of
    // play.
    w.tick();
    EXPECT_EQ(p.active, c.climbs ? 0 : 1);
    EXPECT_EQ(p.outcome, c.climbs ? outcome_exit : outcome_playing);
    w.send(p, msg_hit, hit_remove);
    player_list.clear();
  }
}

TEST_F(player_test, LeavesThroughTheExitWithFivePointsASecondLeft) {
  kit::text_recorder texts;
  put(col, row, exit_code);
  level_timer.remaining = 61;   // two seconds, rounded up
  player& p = arrive();
  w.tick();
  EXPECT_FALSE(p.active);
  EXPECT_LT(p.sprite, 0);
  EXPECT_EQ(p.outcome, outcome_exit);
  EXPECT_EQ(w.samples().count(sample_manout), 1);
  // A second that has begun counts in full, so 61 gives 2 seconds and 2 * 5 = 10 points.
  EXPECT_EQ(player_progress.score[0], 10);
  // Query 0 tells the two ways out of play apart: 1 after the exit, 0 after a death.
  EXPECT_EQ(w.send(p, msg_query, 0), 1);
  int popups = 0;
  for (int s = 0; s < max_men; ++s) popups += dynamic_cast<score_popup*>(man_at(s)) != nullptr;
  EXPECT_EQ(popups, 1);
}

TEST_F(player_test, TheLevelBorderTakesThePlayerOutOfPlay) {
  // One cell on each side of the level: columns 0 and 37 of its 38, the top row and the bottom
  // row. A single tick there ends play as a death.
  for (cell at : {cell{0, row}, cell{col, 0}, cell{37, row}, cell{col, bottom_row}}) {
    // Packs the cell into one number for the failure message: column 37, row 19 gives 3719.
    SCOPED_TRACE(at.x * 100 + at.y);
    player& p = arrive(at.x, at.y);
    w.tick();
    EXPECT_FALSE(p.active);
    EXPECT_EQ(p.outcome, outcome_dead);
    w.send(p, msg_hit, hit_remove);
    player_list.clear();
  }
}

// The pushed block steps at half the player's speed, whichever way it goes,
// and the player walks into the cell it leaves.
TEST_F(player_test, PushesARealBlockOrPodOneCellEitherWay) {
  struct { const char* what; bool pod; int side; } cases[] = {
      {"block left", false, -1}, {"block right", false, 1}, {"pod left", true, -1}, {"pod right", true, 1}};
  for (auto c : cases) {
    SCOPED_TRACE(c.what);
    // The map is laid afresh before the objects of each case are added, so nothing carries over
    // from the push before.
    w.map(level);
    w.occupation_flags();
    game_object& block = c.pod ? static_cast<game_object&>(w.add<captive_pod>(col + c.side, row))
                               : static_cast<game_object&>(w.add<push_block>(col + c.side, row));
    player& p = arrive();
    if (c.side > 0) move(p, control_right);   // it arrives facing left: turn first
    held[0] = c.side < 0 ? control_left : control_right;
    w.tick();
    held[0] = 0;
    // Pushing has its own walking states, apart from the step states of a free move.
    EXPECT_EQ(p.state, c.side < 0 ? int(walk_left) : int(walk_right));
    EXPECT_EQ(block.speed, player_speed / 2);
    // The block goes at half the player's speed, so the wait is for both to come to rest, not just
    // the player.
    w.run_until([&] { return !block.moving && !p.moving; }, 100);
    // From column 10 a push to the left ends with the block in column 8 and the player in column
    // 9.
    EXPECT_EQ(w.cell_of(block), (cell{col + 2 * c.side, row}));
    EXPECT_EQ(w.pixel_of(block).x, resting_x(col + 2 * c.side));
    EXPECT_EQ(w.cell_of(p), (cell{col + c.side, row}));
    EXPECT_EQ(w.pixel_of(p).x, resting_x(col + c.side));
    w.send(p, msg_hit, hit_remove);
    w.send(block, msg_hit, hit_remove);
  }
}

TEST_F(player_test, StrainsAgainstABlockThatCannotMoveOrCarriesAnother) {
  for (bool stacked : {false, true}) {
    SCOPED_TRACE(stacked ? "another block on top" : "a wall beyond");
    // Laying the map again removes the wall the first case put beyond the block. Otherwise it
    // would stop the second push too, and the stacked block would prove nothing.
    w.map(level);
    w.occupation_flags();
    std::vector<game_object*> blocks{&w.add<push_block>(col - 1, row)};
    if (stacked) blocks.push_back(&w.add<push_block>(col - 1, row - 1));
    else put(col - 2, row, wall);
    player& p = arrive();
    held[0] = control_left;
    w.tick();
    EXPECT_EQ(p.state, strain_left);
    // last_state stays an ordinary step pose, so the player has something to stand in when the
    // straining ends.
    EXPECT_EQ(p.last_state, step_left);
    w.run(10);
    // Straining has no length of its own: it goes on while the key is held and ends on the first
    // tick without it.
    EXPECT_TRUE(p.moving);   // strains while left is held
    held[0] = 0;
    w.tick();
    EXPECT_FALSE(p.moving);
    EXPECT_EQ(w.cell_of(p), (cell{col, row}));
    EXPECT_EQ(w.cell_of(*blocks[0]), (cell{col - 1, row}));
    EXPECT_FALSE(blocks[0]->moving);
    w.send(p, msg_hit, hit_remove);
    for (game_object* b : blocks) w.send(*b, msg_hit, hit_remove);
  }
}

TEST_F(player_test, HoldingFireActsOnceUntilItIsReleased) {
  put(col - 1, row, charm_code);
  player& p = arrive();
  w.tick();   // the construction's lock wears off
  held[0] = control_fire;
  w.tick();
  EXPECT_EQ(p.state, charm_left);
  EXPECT_EQ(w.samples().count(sample_charm), 1);
  // Fire stays down through the whole charm and five ticks beyond, and still no second charm
  // starts. One tick with the button up is enough to allow the next.
  w.run_until([&] { return !p.moving; });
  w.run(5);
  EXPECT_EQ(w.samples().count(sample_charm), 1);
  held[0] = 0;
  w.tick();
  held[0] = control_fire;
  w.tick();
  EXPECT_EQ(w.samples().count(sample_charm), 2);
}

TEST_F(player_test, ACharmAtTheEdgesDoesNothing) {
  // The first two cases aim at the outermost columns: from column 1 to the left at column 0, from
  // column 36 to the right at column 37. The third stands low in the level, in row 22.
  struct { int x, y; int face; } cases[] = {
      {1, row, control_left}, {36, row, control_right}, {col, 22, control_left}};
  for (auto c : cases) {
    SCOPED_TRACE(c.x * 100 + c.y);
    player_progress = player_progress_t();
    // The player needs a floor under it, and the cell it faces is made a charm target, so the
    // place alone is left to prevent the bridge.
    put(c.x, c.y + 1, wall);
    put(c.x + (c.face == control_left ? -1 : 1), c.y, charm_code);
    player& p = arrive(c.x, c.y);
    // The player carries a bridge item, so that keeping it afterwards shows the charm played
    // without using anything.
    panel_add(p.panel, panel_bridge, 0);
    if (c.face == control_right) move(p, control_right);
    w.run(2);
    held[0] = control_fire;
    w.run_until([&] { return p.state == charm_left || p.state == charm_right; }, 5);
    held[0] = 0;
    // A charm takes effect on the 26th tick of fire, as the bridge test shows, so 40 ticks leave
    // time for an unwanted bridge to appear.
    w.run(40);
    EXPECT_EQ(w.samples().count(sample_charm), 1);
    EXPECT_EQ(panel_count(p.panel, panel_bridge, -1), 1);
    EXPECT_EQ(w.samples().count(sample_bridge), 0);
    w.send(p, msg_hit, hit_remove);
    player_list.clear();
    w.samples().clear();
  }
}

// Whether a bridge item is carried, then what the charm must make and how many of the three
// charges remain.
struct charm_case { bool bridge_item; int bridges, boxes, charges_left; };

class player_charm_test : public player_test, public ::testing::WithParamInterface<charm_case> {};

TEST_P(player_charm_test, ACharmOverAGapBuildsABridgeBeforeUsingCharges) {
  charm_case c = GetParam();
  put(col - 1, row, charm_code);
  put(col - 1, floor_row, 0);   // the gap under the target
  player& p = arrive();
  if (c.bridge_item) panel_add(p.panel, panel_bridge, 0);
  // The highest charge is neither the first nor the last one added. When a charge is used it must
  // be this 5, so the order of adding cannot explain the choice.
  for (int v : {1, 5, 3}) panel_add(p.panel, panel_charge, v);
  w.tick();
  held[0] = control_fire;
  auto made = [](const std::type_info& type) {
    int n = 0;
    // The slot is tested for null first, because typeid on a dereferenced null pointer to a
    // polymorphic type throws. The comparison matches the exact class and not classes derived from
    // it.
    for (int s = 0; s < max_men; ++s) n += man_at(s) && typeid(*man_at(s)) == type;
    return n;
  };
  // The effect comes late in the charm: after 25 ticks there is nothing yet, and the 26th makes
  // the bridge or the box.
  w.run(25);
  EXPECT_EQ(made(typeid(bridge)) + made(typeid(magic_box)), 0);
  w.tick();
  held[0] = 0;
  EXPECT_EQ(made(typeid(bridge)), c.bridges);
  EXPECT_EQ(w.samples().count(sample_bridge), c.bridges);
  EXPECT_EQ(made(typeid(magic_box)), c.boxes);
  EXPECT_EQ(w.samples().count(sample_mbox_use), c.boxes);
  EXPECT_EQ(panel_count(p.panel, panel_bridge, -1), 0);
  EXPECT_EQ(panel_count(p.panel, panel_charge, -1), c.charges_left);
  // The 5 survives when the bridge item does the work, and is the one spent when there are just
  // charges.
  EXPECT_EQ(panel_count(p.panel, panel_charge, 5), c.bridge_item ? 1 : 0);
}

// With the bridge item all three charges stay; without it one turns into a box and two are left.
// The last argument supplies the name of each case.
INSTANTIATE_TEST_SUITE_P(items, player_charm_test,
                         ::testing::Values(charm_case{true, 1, 0, 3}, charm_case{false, 0, 1, 2}),
                         [](const auto& info) { return info.param.bridge_item ? "bridge_item" : "charges_only"; });

TEST_F(player_test, FireInFrontPosePullsALever) {
  // The lever's answer to msg_query picks the direction of the pull: 1 pulls it forth and 0 back.
  struct { intptr_t position; uint8_t state; } cases[] = {{1, lever_forth}, {0, lever_back}};
  for (auto c : cases) {
    SCOPED_TRACE(c.position);
    auto& lever = w.add<kit::recording<kit::test_object>>(col, row);
    lever.on_message = [&](kit::test_object&, uint8_t type, intptr_t) -> intptr_t {
      return type == msg_open ? 1 : type == msg_query ? c.position : 0;
    };
    // The test object is put on the lever list by hand, and the list is emptied after each case so
    // that the next one finds its own lever.
    lever_list.add(&lever);
    player& p = arrive();
    // Facing the screen is what makes fire act on things in the player's own cell. The helper also
    // waits until the fire lock is lifted.
    face_screen(p);
    held[0] = control_fire;
    w.tick();
    held[0] = 0;
    EXPECT_EQ(p.state, c.state);
    EXPECT_EQ(p.last_state, front_pose);
    w.run_until([&] { return !p.moving; });
    EXPECT_EQ(p.last_state, front_pose);
    w.send(p, msg_hit, hit_remove);
    w.send(lever, msg_hit, hit_remove);
    w.tick();
    player_list.clear();
    lever_list.clear();
  }
}

TEST_F(player_test, AKeyOfThePadlocksColourOpensItAndTheCage) {
  for (bool has_key : {true, false}) {
    SCOPED_TRACE(has_key);
    player_progress = player_progress_t();
    kit::message_log().clear();
    auto& lock = w.add<kit::recording<kit::test_object>>(col, row, kind_padlock);
    // The padlock answers queries with colour 3 and accepts everything else. The player holds a
    // key of colour 3 in the first case and of colour 2 in the second.
    lock.on_message = [](kit::test_object&, uint8_t type, intptr_t) -> intptr_t { return type == msg_query ? 3 : 1; };
    auto& cage = w.add<kit::recording<kit::test_object>>(col, row);
    cage.on_message = [](kit::test_object&, uint8_t, intptr_t) -> intptr_t { return 1; };
    cage_list.add(&cage);
    auto& captive = w.add<kit::recording<kit::test_object>>(col, row);
    captive.on_message = [](kit::test_object&, uint8_t, intptr_t) -> intptr_t { return 1; };
    captive.on_update = [](kit::test_object&) { return true; };
    captive.state = 11;
    captive.moving = 1;
    player& p = arrive();
    panel_add(p.panel, panel_key, has_key ? 3 : 2);
    face_screen(p);
    held[0] = control_fire;
    w.tick();
    held[0] = 0;
    // The fitting key is used up for 40 points, while one of another colour stays in the panel and
    // nothing is opened.
    EXPECT_EQ(panel_count(p.panel, panel_key, -1), has_key ? 0 : 1);
    EXPECT_EQ(player_progress.score[0], has_key ? 40 : 0);
    auto got = [&](const void* o, uint8_t type, intptr_t arg) {
      for (auto& m : w.messages(o))
        if (m.type == type && m.arg == arg) return true;
      return false;
    };
    EXPECT_EQ(got(&lock, msg_open, 0), has_key);
    EXPECT_EQ(got(&cage, msg_open, 0), has_key);
    // The captive hears of it in the same tick as the padlock and the cage, and not at all without
    // the right key.
    EXPECT_EQ(got(&captive, msg_query, 870), has_key);
    for (game_object* o : std::initializer_list<game_object*>{&p, &lock, &cage, &captive}) w.send(*o, msg_hit, hit_remove);
    w.tick();
    player_list.clear();
    cage_list.clear();
  }
}

TEST_F(player_test, UpOnAHouseCellShadesInAndDownComesOut) {
  put(col, row, house_code);
  player& p = arrive();
  move(p, control_up);
  EXPECT_EQ(p.house_depth, 1);
  // Depth 8 is the player's place in front. Going in changes it and coming out restores it,
  // without leaving the cell.
  EXPECT_NE(p.depth, 8);
  move(p, control_down);
  EXPECT_EQ(p.house_depth, 0);
  EXPECT_EQ(p.depth, 8);
  EXPECT_EQ(w.cell_of(p), (cell{col, row}));
}

TEST_F(player_test, InAHouseWalksAlongHouseCellsAndStepsOutElsewhere) {
  put(col, row, house_code);
  put(col - 1, row, house_code);
  player& p = arrive();
  move(p, control_up);
  move(p, control_left);
  EXPECT_EQ(w.cell_of(p), (cell{col - 1, row}));
  EXPECT_EQ(p.house_depth, 1);
  move(p, control_left);   // no house beyond: out in front
  // The third press is spent on coming out, so the player is still in the last house cell and has
  // not stepped beyond it.
  EXPECT_EQ(w.cell_of(p), (cell{col - 1, row}));
  EXPECT_EQ(p.house_depth, 0);
}

TEST_F(player_test, UpBoardsAWaitingLiftAndASideStepsOff) {
  auto& l = w.add<lift>(col, row);
  w.run(2);
  player& p = arrive();
  move(p, control_up);
  // Boarding is recorded on both sides: the player keeps the lift's index and the lift keeps the
  // player among its riders. Stepping off must undo both.
  EXPECT_EQ(p.in_lift, 1);
  EXPECT_EQ(p.lift_index, 0);
  ASSERT_EQ(l.rider_count, 1);
  EXPECT_EQ(l.riders[0], &p);
  move(p, control_right);
  EXPECT_EQ(p.in_lift, 0);
  EXPECT_EQ(l.rider_count, 0);
  EXPECT_EQ(p.depth, 8);
  // The press to the right took the player off the lift but not into the next column.
  EXPECT_EQ(w.cell_of(p), (cell{col, row}));
}

TEST_F(player_test, APlayerDeletedAboardIsNoLongerARider) {
  put(col, row, wall);   // where the lift itself refuses a step off
  auto& l = w.add<lift>(col, row);
  auto& other = w.add<kit::test_object>(col, row);
  player& p = arrive();
  // The other rider goes in first, so the player has index 1 and its removal must leave index 0
  // alone and clear its own entry.
  ASSERT_TRUE(lift_add_rider(l, other));
  ASSERT_TRUE(lift_add_rider(l, p));
  // The rider was added directly and not by a move, so the player's own mark of being aboard is
  // set by hand.
  p.in_lift = 1;
  w.send(p, msg_hit, hit_remove);
  w.tick();
  ASSERT_EQ(l.rider_count, 1);
  EXPECT_EQ(l.riders[0], &other);
  EXPECT_EQ(l.riders[1], nullptr);
}

TEST_F(player_test, AFallOutThroughTheBottomRowOntoItsExitLeavesThroughIt) {
  for (int x = 1; x < 37; ++x) put(x, floor_row, 0);
  put(col, bottom_row, exit_code);
  // The bottom row normally ends play as a death. The exit code placed there must win over the
  // border.
  player& p = arrive(col, bottom_row - 1);
  w.run_until([&] { return !p.active || p.outcome; }, 200);
  w.tick();
  EXPECT_EQ(p.outcome, outcome_exit);
  EXPECT_FALSE(p.active);
}

TEST_F(player_test, StandingOnATransportCellAsksItWhereToAndTeleports) {
  constexpr uint8_t transport_code = 8;
  w.define(transport_code, cell_transport);
  put(col, row, transport_code);
  put(col + 6, row, transport_code);
  auto& here = w.add<kit::recording<kit::test_object>>(col, row);
  here.on_message = [](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
    // The answer 1 is an index into transport_list, where the second object added is the
    // destination.
    return type == msg_query && arg == 0 ? 1 : 0;
  };
  auto& there = w.add<kit::test_object>(col + 6, row);
  transport_list.add(&here);
  transport_list.add(&there);
  player& p = arrive();
  w.tick();
  EXPECT_EQ(p.partner, 1);
  EXPECT_EQ(p.state, teleport);
  // The player belongs to the destination cell from the first tick, while the teleport is still
  // playing.
  EXPECT_EQ(w.cell_of(p), (cell{col + 6, row}));
  EXPECT_EQ(w.samples().count(sample_teleport), 1);
  w.run_until([&] { return !p.moving; }, 300);
  w.run(5);   // arrived: the destination is kept, so no flight back
  EXPECT_EQ(w.cell_of(p), (cell{col + 6, row}));
  EXPECT_EQ(p.partner, 1);
  // A single message in all shows that the transport was asked once and not again after the
  // arrival.
  EXPECT_EQ(w.messages(&here).size(), 1u);
  move(p, control_left);   // a turn out of the flight's pose
  move(p, control_left);   // off the transport cell the destination is forgotten
  w.tick();
  EXPECT_EQ(w.cell_of(p), (cell{col + 5, row}));
  // 255 marks that no destination is held, so a later transport cell would be asked afresh.
  EXPECT_EQ(p.partner, 255);
}

TEST_F(player_test, IdleFidgetsAfterTheCountdownAndStandsAgain) {
  player& p = arrive();
  w.tick();
  int countdown = p.timer;
  // The timer is read one tick after it was set, so its lower bound is 239, one less than the 240
  // expected of a fresh countdown at the end.
  EXPECT_GE(countdown, 239);
  EXPECT_LT(countdown, 420);
  w.run_until([&] { return p.fidget != 0; }, 500);
  // The field holds the fidget's index plus one, leaving 0 to mean that none is playing.
  int k = p.fidget - 1;
  EXPECT_TRUE(k == 0 || k == 1);   // player one facing left
  w.tick();
  EXPECT_EQ(sprite_mask(p), group4 + fidget_mask(k, 0));
  int ticks = w.run_until([&] { return p.fidget == 0; }, 200);
  EXPECT_GE(ticks, 78);
  EXPECT_LE(ticks, 82);
  EXPECT_GE(p.timer, 240);
}

TEST_F(player_test, FidgetFramesFollowTheirSequences) {
  EXPECT_EQ(fidget_mask(0, 15), 916);
  // The frames do not simply count up: step 7 of sequence 1 shows the frame at offset 4, while
  // step 6 of sequence 6 shows the one at offset 6.
  EXPECT_EQ(fidget_mask(1, 7), 933 + 4);
  EXPECT_EQ(fidget_mask(7, 15), 983);
  EXPECT_EQ(fidget_mask(6, 6), 961 + 6);
}

}  // namespace
