// Levers and switches run their order blocks line by line: a pull or a
// change of pressure runs the next line, and only a line that succeeds moves
// the block on and flips the control.
#include "world/lever.h"
#include "world/switch.h"

#include "fixtures/order_writer.h"
#include "tests/kit/test_world.h"
#include "world/bridge.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/heavy_door.h"
#include "world/hint_hand.h"
#include "world/ladder.h"
#include "world/lift.h"
#include "world/level_map.h"
#include "world/moving_cell.h"
#include "world/remote_commands.h"
#include "world/samples.h"
#include "world/scene.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace world;
using target = kit::recording<kit::test_object>;

constexpr int lx = 10, ly = 20;    // where the control stands
// Cell codes for the tests; SetUp gives them their flags. The two walls differ only in
// cell_blocks_push, which decides whether a ladder or a moving cell may be made there.
constexpr uint8_t wall = 1, floor_code = 2, blocked_wall = 3;

// Holds the world in an optional so that a table test can start each row with a new one. The
// helpers write an order block, add the control that runs it and enter recording targets in the
// lists its lines name.
struct RemoteCommands : ::testing::Test {
  std::optional<kit::test_world> box{std::in_place};
  // Refers to the world inside box. A later emplace builds the new world in the same storage, so w
  // goes on naming the current one.
  kit::test_world& w = *box;

  void SetUp() override {
    w.define(wall, cell_solid);
    w.define(floor_code, cell_floor);
    w.define(blocked_wall, cell_solid | cell_blocks_push);
  }
  // A new world for the next row of a table.
  void fresh() {
    // Destroys the old world, so references to its levers and targets must not be used after this.
    // The new world needs its cell codes defined again.
    box.emplace();
    SetUp();
  }

  void block(int code, std::initializer_list<std::string_view> body) {
    w.orders(fixtures::order_writer().block(code, {0}, body).text());
  }
  lever& make_lever(std::initializer_list<std::string_view> body) {
    block(lever_code, body);
    return w.add<lever>(lx, ly);
  }
  // An object far from the controls answering every message with `answer`.
  template <class List>
  target& entered(List& list, intptr_t answer, int x = 30, int y = 2) {
    // A target's index in an order line is its place in the list: the first one entered is 0, the
    // next 1. Tests therefore enter their targets in the order the lines count them.
    target& t = w.add<target>(x, y);
    t.on_message = [answer](kit::test_object&, uint8_t, intptr_t) { return answer; };
    list.add(&t);
    return t;
  }
  // What one target was told, and its answers.
  struct seen {
    uint8_t type;
    intptr_t arg, answer;
    bool operator==(const seen&) const = default;
  };
  // Messages come in the order they were sent, refused ones included, so the size counts the tries
  // and not the successes.
  std::vector<seen> got(const target& t) const {
    std::vector<seen> out;
    for (const kit::received& r : w.messages(&t)) out.push_back({r.type, r.arg, r.answer});
    return out;
  }
  // The target is not used; it only lets an expectation show whose message it describes.
  static seen msg(const target&, uint8_t type, intptr_t arg, intptr_t answer) { return {type, arg, answer}; }
  // The answer is that of the order line the pull ended on, 0 when it was refused or nothing ran.
  intptr_t pull(lever& l) { return w.send(l, msg_open, 0); }
  // Counts from the first mask of group 3, so the tests can name small frame numbers: 22 and 23
  // for the lever, 25 and 26 for the switch.
  int mask_of(const game_object& o) const { return w.sprite_of(o).mask - scene_group_first(3); }
};

// ---- lever

TEST_F(RemoteCommands, LeverStandsOverItsCellAndIsListed) {
  lever& l = make_lever({});
  EXPECT_EQ(lever_list.count, 1);
  EXPECT_EQ(lever_list.at(0), &l);
  EXPECT_EQ(l.kind, kind_inert);
  EXPECT_EQ(l.depth, 16);
  EXPECT_EQ(cell_code_at(current_map, lx, ly), lever_cell_code);
  // The sprite is placed relative to the cell's resting position, 8 to the right and 4 up, and its
  // z is worked out from the same two values.
  const int X = resting_x(lx), Y = resting_y(ly);
  const sprite_record& r = w.sprite_of(l);
  EXPECT_EQ(r.x, X + 8);
  EXPECT_EQ(r.y, Y - 4);
  EXPECT_EQ(r.z, (X - Y + 580) * 16 + 1);
  EXPECT_EQ(mask_of(l), 22);
  EXPECT_EQ(l.pulled, 0);
}

TEST_F(RemoteCommands, SuccessfulPullFlipsTheLeverAndMovesToTheNextLine) {
  target& a = entered(lift_list, 1);
  target& b = entered(lift_list, 1);
  lever& l = make_lever({"MoveLift 0", "MoveLift 1"});
  EXPECT_EQ(pull(l), 1);
  EXPECT_EQ(l.pulled, 1);
  EXPECT_EQ(mask_of(l), 23);
  EXPECT_EQ(w.samples().count(sample_lever1), 1);
  EXPECT_EQ(got(a), (std::vector{msg(a, msg_lift, 0, 1)}));
  EXPECT_EQ(pull(l), 1);
  EXPECT_EQ(got(b), (std::vector{msg(b, msg_lift, 0, 1)}));
  // pulled flips on each success rather than counting, so the second pull brings back 0 and the
  // first frame.
  EXPECT_EQ(l.pulled, 0);
  EXPECT_EQ(mask_of(l), 22);
  // The block starts again after its last line.
  pull(l);
  // One message is from the first pull and one from the third; the second pull went to b.
  EXPECT_EQ(got(a).size(), 2u);
}

TEST_F(RemoteCommands, RefusedPullChangesNothingAndTriesTheSameLineAgain) {
  target& a = entered(lift_list, 0);
  target& b = entered(lift_list, 1);
  lever& l = make_lever({"MoveLift 0", "MoveLift 1"});
  EXPECT_EQ(pull(l), 0);
  EXPECT_EQ(pull(l), 0);
  EXPECT_EQ(l.pulled, 0);
  EXPECT_EQ(mask_of(l), 22);
  EXPECT_EQ(w.samples().count(sample_lever1), 0);
  // Both pulls reached a. The block moves on only after a success, so b is told nothing.
  EXPECT_EQ(got(a).size(), 2u);
  EXPECT_TRUE(got(b).empty());
}

TEST_F(RemoteCommands, ListCommandsSendTheirMessageToEveryNamedEntry) {
  struct row {
    const char* line;
    uint8_t type;
    int which;   // 0 lifts, 1 heavy doors, 2 isles
  } rows[] = {
      {"MoveLift 1 0", msg_lift, 0},
      {"HeavyDoor 1 0", msg_open, 1},
      {"MoveIsle 1 0", msg_push, 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    fresh();
    // The return type must be a reference: without it the lambda would return a copy, and got
    // looks messages up by the target's address.
    auto enter = [&](intptr_t answer) -> target& {
      if (r.which == 0) return entered(lift_list, answer);
      if (r.which == 1) return entered(heavy_door_list, answer);
      return entered(isle_list, answer);
    };
    target& refusing = enter(0);
    target& willing = enter(1);
    // The line names the willing entry (1) before the refusing one (0). Taking the last answer
    // alone would give 0, and stopping at the first success would leave the refusing entry without
    // its message.
    lever& l = make_lever({r.line});
    EXPECT_EQ(pull(l), 1) << "the OR of the answers";
    EXPECT_EQ(got(willing), (std::vector{msg(willing, r.type, 0, 1)}));
    EXPECT_EQ(got(refusing), (std::vector{msg(refusing, r.type, 0, 0)}));
  }
}

TEST_F(RemoteCommands, OpenHoleNamesTheLeversCellAndTakesTheAnswersLowByte) {
  // 0x100 is not zero but its low byte is, so the pull counts as refused and the lever stays up.
  target& hole = entered(sphere_hole_list, 0x100);
  lever& l = make_lever({"OpenHole 0 3"});
  EXPECT_EQ(pull(l), 0);
  // The lever's cell as a row-by-row index. The message carries it in the low part, with the
  // line's second number, 3, multiplied by 65536 on top.
  const intptr_t own = ly * current_map.width + lx;
  EXPECT_EQ(got(hole), (std::vector{msg(hole, msg_open, 3 * 65536 + own, 0x100)}));
  EXPECT_EQ(l.pulled, 0);
}

TEST_F(RemoteCommands, RotateAndTurnVentNudgeByTheirNumber) {
  target& rotator = entered(rotator_list, 0x101);
  target& vent = entered(vent_list, 2);
  lever& l = make_lever({"Rotate 0 -1", "TurnVent 0 5"});
  // The rotator answers 0x101 and the pull gives its low byte, 1. The vent's 2 comes back as 2, so
  // a success is not reduced to 1.
  EXPECT_EQ(pull(l), 1);
  EXPECT_EQ(pull(l), 2);
  // The number is passed on with its sign: -1 arrives as -1.
  EXPECT_EQ(got(rotator), (std::vector{msg(rotator, msg_nudge, -1, 0x101)}));
  EXPECT_EQ(got(vent), (std::vector{msg(vent, msg_nudge, 5, 2)}));
}

TEST_F(RemoteCommands, AnIndexTheListDoesNotHoldAnswersNothing) {
  target& lift = entered(lift_list, 1);
  // The only lift entered has index 0, so 7, -1 and 300 name entries that the list does not hold.
  lever& l = make_lever({"MoveLift 7 -1 300", "Rotate 19 1", "OpenHole 4 1"});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pull(l), 0);
  EXPECT_TRUE(got(lift).empty());
}

TEST_F(RemoteCommands, HandAndOpenHoleRunInOnePullAndTheHandIsMadeOnce) {
  target& hole = entered(sphere_hole_list, 0);
  lever& l = make_lever({"Hand 5 6 1 40", "OpenHole 0 1"});
  // Making the hand does not end the pull: the block reads on to the hole, whose refusal becomes
  // the answer. The hand already made stays.
  EXPECT_EQ(pull(l), 0);
  ASSERT_EQ(kit::test_world::objects_of_kind(kind_hint_hand).size(), 1u);
  const auto* h = static_cast<hint_hand*>(kit::test_world::objects_of_kind(kind_hint_hand)[0]);
  EXPECT_EQ(kit::test_world::cell_of(*h), (kit::cell{5, 6}));
  EXPECT_EQ(h->hand_direction, 1);
  EXPECT_EQ(h->lifetime, 40);
  EXPECT_EQ(l.pulled, 0) << "the hole refused";
  // The next pull starts from the hole's line: no second hand.
  hole.on_message = [](kit::test_object&, uint8_t, intptr_t) -> intptr_t { return 1; };
  EXPECT_EQ(pull(l), 1);
  EXPECT_EQ(kit::test_world::objects_of_kind(kind_hint_hand).size(), 1u);
  // One message was refused in the first pull and one accepted in the second.
  EXPECT_EQ(got(hole).size(), 2u);
  EXPECT_EQ(l.pulled, 1);
}

TEST_F(RemoteCommands, HandIsNotMadeOverAnotherHandNorWithDirectionMinusOne) {
  w.add<hint_hand>(5, 6, 0, 0);
  target& lift = entered(lift_list, 1);
  // The first line finds its cell taken and the second has direction -1. Neither makes a hand, yet
  // both read on, so the lift is called in the same pull and the count stays at the one hand added
  // above.
  lever& l = make_lever({"Hand 5 6 2", "Hand 7 6 -1", "MoveLift 0"});
  EXPECT_EQ(pull(l), 1);
  EXPECT_EQ(kit::test_world::objects_of_kind(kind_hint_hand).size(), 1u);
  EXPECT_EQ(got(lift).size(), 1u);
}

TEST_F(RemoteCommands, HandOffHitsTheHandOnItsCellAndGoesOn) {
  target& hand = w.add<target>(5, 6, kind_hint_hand);
  // Answering 0 to the hit shows that HandOff goes on whatever the hand replies.
  hand.on_message = [](kit::test_object&, uint8_t, intptr_t) -> intptr_t { return 0; };
  target& other = w.add<target>(5, 7, kind_hint_hand);
  target& lift = entered(lift_list, 1);
  // No hand stands on 9 6 or 9 9; the second line names such an empty cell and must not stop the
  // block either.
  lever& l = make_lever({"HandOff 5 6", "HandOff 9 9", "MoveLift 0"});
  EXPECT_EQ(pull(l), 1);
  EXPECT_EQ(got(hand), (std::vector{msg(hand, msg_hit, hit_hand_off, 0)}));
  EXPECT_TRUE(got(other).empty());
  EXPECT_EQ(got(lift).size(), 1u);
}

TEST_F(RemoteCommands, AHandHandedOffMakesRoomForANewOneInTheSamePull) {
  w.add<hint_hand>(5, 6, 0, 0);
  target& lift = entered(lift_list, 1);
  lever& l = make_lever({"HandOff 5 6", "Hand 5 6 2", "MoveLift 0"});
  // The hit has to clear the cell before the next line is read, otherwise Hand would find it taken
  // and make nothing. Direction 2 tells the new hand from the old one, which was made with 0.
  EXPECT_EQ(pull(l), 1);
  auto hands = kit::test_world::objects_of_kind(kind_hint_hand);
  ASSERT_EQ(hands.size(), 1u);
  EXPECT_EQ(static_cast<hint_hand*>(hands[0])->hand_direction, 2);
  EXPECT_EQ(got(lift).size(), 1u);
}

TEST_F(RemoteCommands, HeavyDoorOpensAndShutsOnSuccessivePulls) {
  w.define(heavy_door_cell_code, cell_solid);
  auto& door = w.add<heavy_door>(20, 15, uint8_t{0}, 0);
  lever& l = make_lever({"HeavyDoor 0"});
  EXPECT_EQ(pull(l), 1);
  // The pull succeeds when the door starts to move, so its open state is checked only once it has
  // come to rest.
  w.run_until([&] { return door.moving == 0; });
  EXPECT_EQ(door.open, 1);
  // Something in the doorway keeps it open, and the lever with it.
  auto& in_way = w.add<kit::test_object>(20, 15);
  EXPECT_EQ(pull(l), 0);
  EXPECT_EQ(l.pulled, 1);
  world::remove_man(&in_way);
  w.tick();
  // The block has a single line, so each successful pull comes back to it: the same line that
  // opened the door now shuts it.
  EXPECT_EQ(pull(l), 1);
  EXPECT_EQ(door.open, 0);
  EXPECT_EQ(l.pulled, 0);
}

TEST_F(RemoteCommands, BallOutRunsOrSkipsTheGroupItOpens) {
  // The hole's answer counts as yes or no and is compared with the wanted number: 5 with 1 wanted
  // runs the group, and so does 0 with 0 wanted.
  struct row {
    intptr_t hole_answer;
    int wanted;
    bool group_runs;
  } rows[] = {{1, 1, true}, {0, 1, false}, {5, 1, true}, {0, 0, true}, {1, 0, false}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.hole_answer << " " << r.wanted);
    fresh();
    entered(sphere_hole_list, r.hole_answer);
    target& inside = entered(lift_list, 1);
    target& after = entered(lift_list, 1);
    // Skipping must pass over both lines of the group to its closing bracket, then go on to
    // MoveLift 1.
    lever& l = make_lever({"(BallOut 0 " + std::to_string(r.wanted) + ")", "MoveLift 0", "Rotate 3 1",
                           ")", "MoveLift 1"});
    // Both lifts agree, so the pull gives 1 on either path; which lift was told shows the path
    // taken. A group that runs ends the pull at MoveLift 0, before MoveLift 1 is read.
    EXPECT_EQ(pull(l), 1);
    EXPECT_EQ(got(inside).size(), r.group_runs ? 1u : 0u);
    EXPECT_EQ(got(after).size(), r.group_runs ? 0u : 1u);
  }
}

TEST_F(RemoteCommands, LadderIsBuiltOnFreeAndBlockingCellsOnly) {
  struct row {
    uint8_t code;
    bool built;
  } rows[] = {{0, true}, {wall, false}, {floor_code, false}, {ladder_cell_code, false}, {blocked_wall, true}};
  for (const row& r : rows) {
    SCOPED_TRACE(int{r.code});
    fresh();
    // Each row has a new world, so the ladder's code must get its flag again before it is put on
    // the map.
    w.define(ladder_cell_code, cell_ladder);
    set_cell_code(current_map, 4, 12, r.code);
    lever& l = make_lever({"Ladder 4 12 3"});
    EXPECT_EQ(pull(l), r.built ? 1 : 0);
    auto ladders = kit::test_world::objects_of_kind(kind_ladder);
    ASSERT_EQ(ladders.size(), r.built ? 1u : 0u);
    // Refused rows have no ladder to look at, and ladders[0] below would not exist.
    if (!r.built) continue;
    const auto* made = static_cast<ladder*>(ladders[0]);
    EXPECT_EQ(kit::test_world::cell_of(*made), (kit::cell{4, 12}));
    EXPECT_EQ(made->depth, 8);
    EXPECT_EQ(made->moving, 1) << "it has started to grow";
  }
}

// Collects the real moving cells. Some tests add plain test objects with the same kind, and the
// cast leaves those out.
std::vector<move_cell*> moving_cells() {
  std::vector<move_cell*> out;
  for (game_object* o : kit::test_world::objects_of_kind(kind_moving_cell))
    if (auto* c = dynamic_cast<move_cell*>(o)) out.push_back(c);
  return out;
}

TEST_F(RemoteCommands, MoveCellIsMadeOnASolidCellByNoPlayer) {
  set_cell_code(current_map, 4, 12, wall);
  set_cell_code(current_map, 6, 12, wall);
  lever& l = make_lever({"MoveCell 4 12 90", "MoveCell 6 12 0"});
  EXPECT_EQ(pull(l), 1);
  EXPECT_EQ(l.pulled, 1);
  EXPECT_EQ(pull(l), 1);
  auto made = moving_cells();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(kit::test_world::cell_of(*made[0]), (kit::cell{4, 12}));
  // A moving cell made by an order line belongs to nobody, and the line's third number becomes its
  // return delay, 0 included.
  EXPECT_EQ(made[0]->owner, no_owner);
  EXPECT_EQ(made[0]->return_delay, 90);
  EXPECT_EQ(kit::test_world::cell_of(*made[1]), (kit::cell{6, 12}));
  EXPECT_EQ(made[1]->return_delay, 0);
}

TEST_F(RemoteCommands, MoveCellWhereOneStandsGivesNothingAndTheLeverStays) {
  set_cell_code(current_map, 4, 12, wall);
  // Stands in for a moving cell by its kind alone. The wall would qualify by itself, as in the
  // test above, so the refusal comes from this object, and moving_cells stays empty unless the
  // line made a real one.
  w.add<kit::test_object>(4, 12, kind_moving_cell);
  lever& l = make_lever({"MoveCell 4 12 90"});
  EXPECT_EQ(pull(l), 0);
  EXPECT_EQ(l.pulled, 0);
  EXPECT_TRUE(moving_cells().empty());
}

TEST_F(RemoteCommands, MoveCellOnACellThatDoesNotQualifyLeavesTheLineWaiting) {
  // This code is solid too, but it also blocks pushes, and that rules the cell out.
  set_cell_code(current_map, 5, 12, blocked_wall);
  lever& l = make_lever({"MoveCell 5 12 0", "MoveCell 6 12 0"});
  EXPECT_EQ(pull(l), 0);
  // The second pull tries the first line again; the line for 6 12 is not reached.
  EXPECT_EQ(pull(l), 0);
  EXPECT_TRUE(moving_cells().empty());
}

TEST_F(RemoteCommands, BackCellNudgesTheMovingCellUnlessSomethingHoldsIt) {
  target& cell = w.add<target>(4, 12, kind_moving_cell);
  // Agrees to a nudge and nothing else, so a pull that gives 1 must have nudged it.
  cell.on_message = [](kit::test_object&, uint8_t type, intptr_t) -> intptr_t { return type == msg_nudge ? 1 : 0; };
  target& rider = w.add<target>(4, 12);
  // The rider's handler reads this by reference, which lets the test release the cell between two
  // pulls.
  intptr_t holding = 1;
  rider.on_message = [&holding](kit::test_object&, uint8_t, intptr_t arg) -> intptr_t {
    return arg == query_blocks_cell ? holding : 0;
  };
  lever& l = make_lever({"BackCell 4 12"});
  EXPECT_EQ(pull(l), 0);
  holding = 0;
  EXPECT_EQ(pull(l), 1);
  // Compares only the last message, since the cell may have been asked questions before the nudge.
  EXPECT_EQ(got(cell).back(), msg(cell, msg_nudge, 1, 1));
}

TEST_F(RemoteCommands, BridgeGrowsAwayFromTheBankItStartsAt) {
  set_cell_code(current_map, 4, 12, floor_code);   // the bank on the left
  // The bridge at 5 has floor on its left and grows to the right, direction 1. The one at 9 has no
  // floor there and grows to the left, -1. The third names the bank's own floor cell and is
  // refused.
  lever& l = make_lever({"Bridge 5 12 200", "Bridge 9 12 200", "Bridge 4 12 200"});
  EXPECT_EQ(pull(l), 1);
  EXPECT_EQ(pull(l), 1);
  EXPECT_EQ(pull(l), 0) << "a bridge on the bank itself";
  // Bridges share kind_inert with the lever that made them, so the cast below is what picks them
  // out.
  auto bridges = kit::test_world::objects_of_kind(kind_inert);
  std::vector<bridge*> made;
  for (game_object* o : bridges)
    if (auto* b = dynamic_cast<bridge*>(o)) made.push_back(b);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(kit::test_world::cell_of(*made[0]), (kit::cell{5, 12}));
  EXPECT_EQ(made[0]->direction, 1);
  EXPECT_EQ(made[0]->lifetime, 200);
  EXPECT_EQ(made[0]->length_left, 20);
  EXPECT_EQ(made[1]->direction, -1);
  // Three pulls but two sounds: a refused bridge is silent.
  EXPECT_EQ(w.samples().count(sample_bridge), 2);
}

TEST_F(RemoteCommands, BridgeIsNotBuiltUnderSomethingStandingThere) {
  w.add<kit::test_object>(5, 12);   // depth 8
  lever& l = make_lever({"Bridge 5 12 200"});
  EXPECT_EQ(pull(l), 0);
  EXPECT_EQ(w.samples().count(sample_bridge), 0);
}

TEST_F(RemoteCommands, LeverAnswersItsQuestionsAndIgnoresHits) {
  target& lift = entered(lift_list, 1);
  lever& l = make_lever({"MoveLift 0"});
  EXPECT_EQ(w.send(l, msg_query, 0), 0);
  pull(l);
  // A query with argument 0 answers the lever's pulled state, so it goes from 0 to 1 with the
  // successful pull.
  EXPECT_EQ(w.send(l, msg_query, 0), 1);
  // The lever keeps its cell occupied for whoever asks about the cell, but does not stand in the
  // way of a move.
  EXPECT_EQ(w.send(l, msg_query, query_blocks_cell), 1);
  EXPECT_EQ(w.send(l, msg_query, query_blocks_move), 0);
  EXPECT_EQ(w.send(l, msg_hit, hit_remove), 0);
  EXPECT_EQ(w.send(l, msg_push, 0x10000), 0);
  EXPECT_NE(kit::test_world::slot_of(l), -1) << "still in the table";
  // The single message is from the pull above: queries, hits and pushes run no order line.
  EXPECT_EQ(got(lift).size(), 1u);
}

TEST_F(RemoteCommands, LeverWithoutABlockRunsNothing) {
  target& lift = entered(lift_list, 1);
  lever& l = make_lever({});
  // Takes the orders away after the lever was made, so a pull must cope with finding no block and
  // give 0.
  w.orders("");
  EXPECT_EQ(pull(l), 0);
  lever& unscripted = w.add<lever>(12, 20);
  EXPECT_EQ(pull(unscripted), 0);
  EXPECT_TRUE(got(lift).empty());
}

// Commands that only read on, with none that acts, are read once round the
// block a pull: the pull gives nothing and the next one starts there again.
std::vector<std::string> order_reports;
// Reports gather in a list that outlives a test, so a test that uses it clears it first and puts
// the former report function back at the end.
void record_report(const char* text) { order_reports.push_back(text); }

TEST_F(RemoteCommands, ABlockThatOnlyReadsOnIsReadOnceRoundAPull) {
  order_reports.clear();
  const order_report_fn before = set_order_report(record_report);
  // Ways to read on without acting: bare numbers, a HandOff with or without a hand to hit, a Hand
  // with direction -1, and a group that is skipped because the hole answers 0 where 1 is wanted.
  const std::initializer_list<std::string_view> bodies[] = {
      {"1"},
      {"1", "1", "1"},
      {"HandOff 5 6", "1"},
      {"Hand 5 6 -1", "HandOff 9 9"},
      {"(BallOut 0 1)", "1", ")"},
  };
  for (const auto& body : bodies) {
    SCOPED_TRACE(*body.begin());
    fresh();
    entered(sphere_hole_list, 0);
    w.add<hint_hand>(5, 6, 0, 0);
    lever& l = make_lever(body);
    // Taken before the pull, because one full round has to end on the line where it began.
    const uint32_t start = l.orders.position;
    EXPECT_EQ(pull(l), 0);
    // Counts the lines read by this pull: the block of three may read at most three before it
    // gives up.
    EXPECT_LE(l.orders.lines, body.size());
    EXPECT_EQ(l.orders.position, start);
    EXPECT_EQ(l.pulled, 0);
  }
  // Coming round without acting is a normal outcome and must not be reported as an error in the
  // orders.
  EXPECT_TRUE(order_reports.empty());
  set_order_report(before);
}

// ---- switch

struct Switch : RemoteCommands {
  switcher& make_switch(std::initializer_list<std::string_view> body) {
    block(switch_code, body);
    return w.add<switcher>(lx, ly);
  }
  // Something heavy that can step onto the plate and off it again.
  kit::test_object& weight() {
    // Starts five columns away from the plate, so a test decides when to place it there.
    auto& o = w.add<kit::test_object>(lx + 5, ly);
    o.on_message = [](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
      // The comparison turns into 1 or 0: answering query_body with 1 is what makes an object
      // heavy to the switch, and other messages get 0.
      return type == msg_query && arg == query_body;
    };
    return o;
  }
};

TEST_F(Switch, SwitchLiesFlatInTheFloor) {
  switcher& s = make_switch({});
  EXPECT_EQ(s.kind, kind_switch);
  EXPECT_EQ(s.depth, 0);
  const int X = resting_x(lx), Y = resting_y(ly);
  const sprite_record& r = w.sprite_of(s);
  EXPECT_EQ(r.x, X);
  // Measured from the cell's row and not from its resting position as the lever is: 20 * 24 - 3 =
  // 477.
  EXPECT_EQ(r.y, ly * 24 - 3);
  EXPECT_EQ(r.z, (X - Y + 626) * 16);
  EXPECT_EQ(mask_of(s), 25);
}

TEST_F(Switch, NothingHeavyRunsNothing) {
  target& lift = entered(lift_list, 1);
  make_switch({"MoveLift 0"});
  auto& light = w.add<kit::test_object>(lx, ly);   // answers query_body with 0
  (void)light;
  w.run(20);
  EXPECT_TRUE(got(lift).empty());
}

TEST_F(Switch, SteppingOnAndOffRunsTwoLines) {
  target& press = entered(lift_list, 1);
  target& release = entered(lift_list, 1);
  switcher& s = make_switch({"MoveLift 0", "MoveLift 1"});
  kit::test_object& o = weight();
  kit::test_world::place(o, lx, ly);
  // Placing the object only moves it; the switch notices the weight in its own tick.
  w.tick();
  EXPECT_EQ(s.pressed, 1);
  // moving is 1 while a change waits for its line to succeed, and 0 once the change is done.
  EXPECT_EQ(s.moving, 0);
  EXPECT_EQ(mask_of(s), 26);
  EXPECT_EQ(w.samples().count(sample_lever1), 1);
  EXPECT_EQ(got(press).size(), 1u);
  w.run(10);
  EXPECT_EQ(got(press).size(), 1u) << "standing still runs nothing more";
  kit::test_world::place(o, lx + 5, ly);
  w.tick();
  EXPECT_EQ(s.pressed, 0);
  EXPECT_EQ(mask_of(s), 25);
  EXPECT_EQ(got(release).size(), 1u);
  EXPECT_EQ(w.samples().count(sample_lever1), 1) << "only going down sounds";
}

TEST_F(Switch, ARefusedLineIsTriedEveryTickUntilItSucceeds) {
  target& lift = entered(lift_list, 0);
  switcher& s = make_switch({"MoveLift 0", "Nop"});
  kit::test_object& o = weight();
  kit::test_world::place(o, lx, ly);
  w.run(5);
  // One try for each of the five ticks. Until one succeeds the switch is neither up nor down:
  // pressed stays 0 and moving stays 1.
  EXPECT_EQ(got(lift).size(), 5u);
  EXPECT_EQ(s.pressed, 0);
  EXPECT_EQ(s.moving, 1);
  // Stepping off meanwhile changes nothing: the press goes on first.
  kit::test_world::place(o, lx + 5, ly);
  lift.on_message = [](kit::test_object&, uint8_t, intptr_t) -> intptr_t { return 1; };
  w.tick();
  // The sixth try succeeds with the plate already empty. The press is finished first, and the
  // release starts in the tick after it.
  EXPECT_EQ(s.pressed, 1);
  EXPECT_EQ(got(lift).size(), 6u);
  // The release runs the "Nop" line.
  w.tick();
  EXPECT_EQ(s.pressed, 0);
  EXPECT_EQ(got(lift).size(), 6u);
}

TEST_F(Switch, ReleaseWaitsForAMovingLiftToArrive) {
  // The lift travels between marked cells in rows 10 and 5 of one column, far from the switch, and
  // starts at the lower one.
  constexpr int column = 25, upper = 5, lower = 10;
  constexpr uint8_t upper_mark = 4, lower_mark = 5;
  w.define(upper_mark, cell_lift_upper);
  w.define(lower_mark, cell_lift_lower);
  set_cell_code(current_map, column, upper, upper_mark);
  set_cell_code(current_map, column, lower, lower_mark);
  lift& l = w.add<lift>(column, lower);
  // Both lines call the same lift, so the release depends on the lift being free again.
  switcher& s = make_switch({"MoveLift 0", "MoveLift 0"});
  kit::test_object& o = weight();
  kit::test_world::place(o, lx, ly);
  w.tick();
  EXPECT_EQ(s.pressed, 1);
  EXPECT_EQ(l.state, step_up);
  kit::test_world::place(o, lx + 5, ly);
  w.run(10);
  EXPECT_EQ(s.pressed, 1) << "the lift on its way up refuses the call";
  EXPECT_EQ(s.moving, 1);
  // Waits until the release has gone through, at most 200 ticks; more than 30 of them show that it
  // was held up by the journey.
  const int ticks = w.run_until([&] { return s.moving == 0; }, 200);
  EXPECT_GT(ticks, 30);
  EXPECT_EQ(s.pressed, 0);
  // The stop is one row below the upper mark, row 6. The lift is still there because the call that
  // releases the switch has only just turned it downwards.
  EXPECT_EQ(l.cell_y, upper + 1) << "called down again from its upper stop";
  EXPECT_EQ(l.state, step_down);
}

TEST_F(Switch, BackCellOnASwitchAsksOnlyTheMovingCells) {
  target& cell = w.add<target>(4, 12, kind_moving_cell);
  cell.on_message = [](kit::test_object&, uint8_t type, intptr_t) -> intptr_t { return type == msg_nudge ? 1 : 0; };
  target& rider = w.add<target>(4, 12);
  // Says yes to each question, including query_blocks_cell, which would hold the cell back from a
  // lever. The switch does not ask it, so the nudge goes through in the first tick.
  rider.on_message = [](kit::test_object&, uint8_t, intptr_t) -> intptr_t { return 1; };
  switcher& s = make_switch({"BackCell 4 12"});
  kit::test_world::place(weight(), lx, ly);
  w.tick();
  EXPECT_EQ(s.pressed, 1);
  EXPECT_TRUE(got(rider).empty());
  EXPECT_EQ(got(cell).back(), msg(cell, msg_nudge, 1, 1));
}

TEST_F(Switch, SwitchAnswers) {
  switcher& s = make_switch({});
  struct row {
    uint8_t type;
    intptr_t arg;
    intptr_t answer;
  } rows[] = {{msg_hit, hit_remove, 0}, {msg_query, query_blocks_cell, 1}, {msg_query, query_blocks_move, 0},
              {msg_query, query_body, 0}, {msg_query, query_opens_doors, 0}, {msg_query, 7, 0}};
  for (const row& r : rows) EXPECT_EQ(w.send(s, r.type, r.arg), r.answer) << int{r.type} << " " << r.arg;
  // hit_remove was among the messages sent, and the switch still has its slot in the table.
  EXPECT_EQ(kit::test_world::slot_of(s), 0);
}


// Pressed, a switch whose block only reads on reads it once round each tick
// and stays pressing.
TEST_F(Switch, ABlockThatOnlyReadsOnIsReadOnceRoundATick) {
  order_reports.clear();
  const order_report_fn before = set_order_report(record_report);
  switcher& s = make_switch({"1", "HandOff 9 9"});
  kit::test_world::place(weight(), lx, ly);
  // Several ticks show that the count of lines starts anew with each one and that the press keeps
  // waiting.
  for (int t = 0; t < 3; ++t) {
    w.tick();
    EXPECT_LE(s.orders.lines, 2u);
  }
  EXPECT_EQ(s.moving, 1);
  EXPECT_EQ(s.pressed, 0);
  EXPECT_TRUE(order_reports.empty());
  set_order_report(before);
}

}  // namespace
