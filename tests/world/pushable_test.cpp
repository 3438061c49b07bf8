// What push blocks and captive pods do alike: resting on their cell as 253,
// stepping a cell when nudged, being pushed, falling and crushing, riding
// real transports, and always keeping the map's codes of the cells they hold.
#include "world/boulder.h"
#include "world/captive_pod.h"
#include "world/push_block.h"

#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/ladder.h"
#include "world/level_map.h"
#include "world/transport.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

using namespace world;
using kit::cell;

constexpr uint8_t wall = 1;
constexpr uint8_t decor = 7;         // an empty cell code that must survive
constexpr uint8_t ladder_code = 9;
// Row 11 lies directly above the floor of row 12, so an object made at the default place rests at
// once instead of falling.
constexpr int floor_row = 12, row = 11;

// How the two kinds differ where a test can see it.
struct block_traits {
  using type = push_block;
  // These values differ between the two kinds; the test bodies read them through TypeParam and
  // otherwise expect the same behaviour from both.
  static constexpr uint8_t kind = kind_push_block;
  static constexpr int mask = 300 + 24;        // group 3 of the kit's scene
  // FallingThroughCells ANDs this mask with a cell's flags to decide whether that cell's code is
  // lost (0) or kept.
  static constexpr uint32_t erased = cell_no_crush;   // a cell fallen into with it keeps no code
};
struct pod_traits {
  using type = captive_pod;
  static constexpr uint8_t kind = kind_captive_pod;
  static constexpr int mask = 500 + 181;       // group 5
  static constexpr uint32_t erased = cell_floor;
};

// Each typed test gets a new fixture, so it starts from this map with the flags already defined.
// Several tests load another map afterwards and still rely on the flags set here, such as wall
// being a floor. Because the base depends on Traits, test bodies must reach members through
// this->.
template <class Traits>
struct Pushable : ::testing::Test {
  using object = typename Traits::type;
  kit::test_world w;
  void SetUp() override {
    w.map(fixtures::jlev_writer().row(floor_row, 0, 36, wall).cell(10, row, decor).cell(11, row, decor));
    w.define(wall, cell_solid | cell_floor);
    w.define(decor, 0);
    w.define(ladder_code, cell_ladder | cell_floor);
    w.occupation_flags(0);
  }
  static uint8_t code(int x, int y) { return cell_code_at(current_map, x, y); }
  static void put(int x, int y, uint8_t c) { set_cell_code(current_map, x, y, c); }
  object& make(int x = 10, int y = row) { return w.add<object>(x, y); }
  // A step that ends over empty space goes straight into a fall with moving still set, so this
  // waits through step and fall together until the object lies still.
  void settle(game_object& o) { w.run_until([&] { return !o.moving; }); }
};

using kinds = ::testing::Types<block_traits, pod_traits>;
// gtest calls GetName for each type in the list, so results read Pushable/PushBlock and
// Pushable/CaptivePod instead of a bare index. Any type other than block_traits gets the pod's
// name, so a third kind would need its own branch.
class KindNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, block_traits> ? "PushBlock" : "CaptivePod";
  }
};
TYPED_TEST_SUITE(Pushable, kinds, KindNames);

// Making the object already writes 253 into the cell and moves the former code, here 7, into
// under. Five idle ticks must change neither.
TYPED_TEST(Pushable, RestsOnItsCellAsCode253KeepingTheCodeItCovers) {
  auto& p = this->make();
  EXPECT_EQ(p.kind, TypeParam::kind);
  EXPECT_EQ(p.depth, 8);
  EXPECT_EQ(pushable_list.count, 1);
  EXPECT_EQ(pushable_list.at(0), &p);
  EXPECT_EQ(this->code(10, row), push_block_rest_code);
  EXPECT_EQ(p.under, decor);
  EXPECT_EQ(this->w.sprite_of(p).mask, TypeParam::mask);
  this->w.run(5);
  EXPECT_EQ(p.moving, 0);
  EXPECT_EQ(this->code(10, row), push_block_rest_code);
}

TYPED_TEST(Pushable, AnswersItsQuestions) {
  auto& p = this->make();
  // Query 0 stands for a question the object does not know, which is answered 0. The last entry
  // returns a cell code rather than yes or no: the 7 covered at (10, row).
  struct { intptr_t q, answer; } cases[] = {
      {query_blocks_move, 1}, {query_blocks_cell, 1}, {query_body, 1},       {query_opens_doors, 1},
      {query_sets_off, 1},    {query_snappable, 0},   {0, 0},                {query_push_block_under, decor},
  };
  for (const auto& c : cases) EXPECT_EQ(this->w.send(p, msg_query, c.q), c.answer) << c.q;
  // The map is overwritten behind the object's back. The reread query must take the new code 5
  // into under and then put 253 back, or the cell would look free while it is occupied.
  this->put(10, row, 5);
  EXPECT_EQ(this->w.send(p, msg_query, query_push_block_reread), 1);
  EXPECT_EQ(p.under, 5);
  EXPECT_EQ(this->code(10, row), push_block_rest_code);
}

TYPED_TEST(Pushable, AStepMovesOneCellAndPutsTheLeftCodeBack) {
  auto& p = this->make();
  EXPECT_EQ(this->w.send(p, msg_nudge, 1), 1);
  EXPECT_EQ(p.state, step_right);
  // The object belongs to the target cell as soon as the nudge is accepted, although its sprite
  // still has 20 pixels to go. Until the step ends it therefore marks two cells: the moving code
  // ahead and the rest code behind.
  EXPECT_EQ(this->w.cell_of(p), (cell{11, row}));
  EXPECT_EQ(this->code(11, row), push_block_moving_code);
  EXPECT_EQ(this->code(10, row), push_block_rest_code);   // held until the step ends
  EXPECT_EQ(this->w.samples().count(sample_movecell), 1);
  EXPECT_EQ(this->w.send(p, msg_nudge, 1), 0);   // no second step before the first ends
  EXPECT_EQ(this->w.run_until([&] { return !p.moving; }), 20);   // 20 pixels at 1.0
  EXPECT_EQ(this->code(10, row), decor);
  EXPECT_EQ(this->code(11, row), push_block_rest_code);
  EXPECT_EQ(this->code(12, row), 0);
  EXPECT_EQ(p.under, decor);

  // Stepping back shows that under was read afresh at the target: column 11 gets its own decor
  // back and column 10 is covered again.
  EXPECT_EQ(this->w.send(p, msg_nudge, -1), 1);
  EXPECT_EQ(p.push_direction, -1);
  this->settle(p);
  EXPECT_EQ(this->w.cell_of(p), (cell{10, row}));
  EXPECT_EQ(this->code(11, row), decor);
  EXPECT_EQ(this->code(10, row), push_block_rest_code);
}

TYPED_TEST(Pushable, NudgeWithAnotherArgumentSetsTheStepSpeed) {
  auto& p = this->make();
  // Only 1 and -1 are directions. Another value is stored as the speed in 16.16 fixed point and
  // answered 0 without starting a move, so 0x20000 is 2.0 pixels a tick and the next 20 pixel step
  // takes 10 ticks.
  EXPECT_EQ(this->w.send(p, msg_nudge, 0x20000), 0);
  EXPECT_EQ(p.speed, 0x20000);
  EXPECT_EQ(p.moving, 0);
  this->w.send(p, msg_nudge, 1);
  EXPECT_EQ(this->w.run_until([&] { return !p.moving; }), 10);
}

// Each row gives the target cell one property. Solid alone refuses the step, but a solid cell that
// is also a transport can be entered, which is how pushables get onto pads. An object in the way
// counts only if it answers query_blocks_move with non-zero.
TYPED_TEST(Pushable, StepsIntoSolidCellsOrAgainstBlockingObjectsAreRefused) {
  struct {
    const char* what;
    uint32_t target_flags;
    int blocker;   // -1 none, else its answer to query_blocks_move
    intptr_t result;
  } cases[] = {
      {"free", 0, -1, 1},
      {"solid", cell_solid, -1, 0},
      {"solid transport cell", cell_solid | cell_transport, -1, 1},
      {"object that blocks", 0, 1, 0},
      {"object that lets through", 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds a world of its own, so cell code 20 can carry other flags and no blocker is
    // left over from the case before.
    kit::test_world w2;
    w2.map(fixtures::jlev_writer().row(floor_row, 0, 36, wall).cell(11, row, 20));
    w2.define(wall, cell_solid | cell_floor);
    w2.define(20, c.target_flags);
    w2.occupation_flags(0);
    auto& p = w2.add<typename TypeParam::type>(10, row);
    if (c.blocker >= 0) {
      auto& o = w2.add<kit::test_object>(11, row);
      intptr_t answer = c.blocker;
      o.on_message = [answer](kit::test_object&, uint8_t type, intptr_t arg) -> intptr_t {
        return type == msg_query && arg == query_blocks_move ? answer : 0;
      };
    }
    EXPECT_EQ(w2.send(p, msg_nudge, 1), c.result);
    EXPECT_EQ(p.moving != 0, c.result == 1);
    // A refused step must leave the map untouched: the target still shows 20. An accepted one
    // claims it at once, and the 20 turns up in under after settling.
    EXPECT_EQ(cell_code_at(current_map, 11, row), c.result ? push_block_moving_code : 20);
    if (!c.result) continue;
    w2.run_until([&] { return !p.moving; });
    EXPECT_EQ(cell_code_at(current_map, 10, row), 0);
    EXPECT_EQ(p.under, 20);
  }
}

TYPED_TEST(Pushable, PushedOverAnEdgeItFallsWithSoundAndLandsWithAnother) {
  // Column 12 has no floor in row 12, only in row 14, so the object steps off the edge and lands
  // two rows further down, in row 13. Column 11 carries no decor on this map, which is why it
  // returns to 0.
  this->w.map(fixtures::jlev_writer().row(floor_row, 0, 11, wall).row(floor_row + 2, 0, 36, wall).cell(12, row, decor));
  auto& p = this->make(11, row);
  this->w.send(p, msg_nudge, 1);
  // Twenty ticks are exactly one step at 1.0. The fall begins in the tick that ends the step, with
  // no idle tick between.
  this->w.run(20);
  EXPECT_EQ(p.state, fall);
  EXPECT_EQ(p.moving, 1);
  EXPECT_EQ(this->w.samples().count(sample_sphere1), 1);
  EXPECT_EQ(this->code(11, row), 0);
  EXPECT_EQ(this->code(12, row), push_block_moving_code);   // still its cell until it drops in
  EXPECT_EQ(this->code(12, row + 1), push_block_moving_code);
  this->settle(p);
  EXPECT_EQ(this->w.cell_of(p), (cell{12, row + 2}));
  // The landing must end on the exact resting height of the cell, not merely somewhere inside it.
  EXPECT_EQ(this->w.pixel_of(p).y, resting_y(row + 2));
  EXPECT_EQ(this->w.samples().count(sample_sphere), 1);
  EXPECT_EQ(this->code(12, row), decor);
  EXPECT_EQ(this->code(12, row + 1), 0);
  EXPECT_EQ(this->code(12, row + 2), push_block_rest_code);
  EXPECT_EQ(p.partner, 255);
}

TYPED_TEST(Pushable, OneWhoseFloorGoesFallsSilently) {
  auto& p = this->make();
  // Replacing the map takes the floor away under a resting object. The new map knows nothing of
  // the 253 in the object's cell, so the next line writes it back by hand. The object still
  // remembers the 7 it covered on the old map and returns that when it leaves.
  this->w.map(fixtures::jlev_writer().row(floor_row + 3, 0, 36, wall));
  this->put(10, row, push_block_rest_code);
  this->w.tick();
  EXPECT_EQ(p.state, fall);
  this->settle(p);
  // The first sound belongs to going over an edge after a step. A fall from rest skips it, but the
  // landing sound still plays.
  EXPECT_EQ(this->w.samples().count(sample_sphere1), 0);
  EXPECT_EQ(this->w.samples().count(sample_sphere), 1);
  EXPECT_EQ(this->w.cell_of(p), (cell{10, floor_row + 2}));
  EXPECT_EQ(this->code(10, row), decor);   // the code it covered at the start
  for (int y = row + 1; y < floor_row + 2; ++y) EXPECT_EQ(this->code(10, y), 0) << y;
}

TYPED_TEST(Pushable, ALadderBelowIsNoFloor) {
  auto& p = this->make();
  // The ladder code carries cell_floor too, so the floor flag alone does not hold a pushable up.
  // The ladder's code is kept in under while the object drops into that cell.
  this->put(10, floor_row, ladder_code);
  this->w.tick();
  EXPECT_EQ(p.state, fall);
  EXPECT_EQ(this->code(10, floor_row), push_block_moving_code);
  EXPECT_EQ(p.under, ladder_code);
}

// It falls through a ledge (a floor, not solid) and a solid cell that does
// not crush: a push block erases the code of cells that do not crush, a pod
// that of floors.
TYPED_TEST(Pushable, FallingThroughCellsKeepsTheirCodesOrErasesThoseOfItsKind) {
  constexpr uint8_t ledge = 30, soft = 31;
  this->w.map(fixtures::jlev_writer().cell(10, row, decor).cell(10, row + 2, ledge).cell(10, row + 3, soft).row(
      row + 4, 0, 36, wall));
  this->w.define(ledge, cell_floor);
  this->w.define(soft, cell_solid | cell_no_crush);
  // Made only after the new map is loaded, so that it covers the decor at (10, row). It falls from
  // row 11 through the ledge in row 13 and stops in the soft cell of row 14, above the wall in row
  // 15.
  auto& p = this->make();
  this->w.tick();
  this->settle(p);
  EXPECT_EQ(this->w.cell_of(p), (cell{10, row + 3}));
  EXPECT_EQ(this->code(10, row), decor);
  EXPECT_EQ(this->code(10, row + 1), 0);
  // For a push block the mask is cell_no_crush: the ledge keeps its 30 and the soft cell's code is
  // dropped, leaving under at 0. For a pod the mask is cell_floor: the ledge becomes 0 and under
  // holds 31.
  EXPECT_EQ(this->code(10, row + 2), (TypeParam::erased & cell_floor) ? 0 : ledge);
  EXPECT_EQ(this->code(10, row + 3), push_block_rest_code);
  EXPECT_EQ(p.under, (TypeParam::erased & cell_no_crush) ? 0 : soft);
}

TYPED_TEST(Pushable, FallingIntoRowTwentyThreeLeavesTheLevel) {
  this->w.map(fixtures::jlev_writer().cell(10, bottom_row, decor));
  auto& p = this->make(10, 20);
  // This waits for active to clear, not for moving, because the object is taken out of play here
  // rather than coming to rest.
  this->w.run_until([&] { return !p.active; }, 200);
  EXPECT_EQ(p.active, 0);
  EXPECT_EQ(p.kind, kind_inert);
  EXPECT_EQ(p.sprite, -1);
  // The bottom row is never claimed, so its code stays, and the rows passed on the way, 20 up to
  // the one above it, are given back. There is no landing, hence no landing sound.
  EXPECT_EQ(this->code(10, bottom_row), decor);
  for (int y = 20; y < bottom_row; ++y) EXPECT_EQ(this->code(10, y), 0) << y;
  EXPECT_EQ(this->w.samples().count(sample_sphere), 0);
}

TYPED_TEST(Pushable, AFallingOneCrushesACreatureUnderItButNotOneAboveIt) {
  this->w.map(fixtures::jlev_writer().row(floor_row + 3, 0, 36, wall));
  // The creature stands in row 14 on the floor of row 15, three rows below the faller. The
  // recording wrapper keeps each message with its answer, so the test can check the first one it
  // gets.
  auto& under = this->w.template add<kit::recording<kit::test_creature>>(10, floor_row + 2, kind_deadly);
  auto& p = this->make(10, row);
  this->w.run_until([&] { return !this->w.messages(&under).empty(); }, 200);
  // run_until may stop at its limit with nothing received, and front() on an empty list is
  // undefined, so the test must end here in that case.
  ASSERT_FALSE(this->w.messages(&under).empty());
  kit::received first = this->w.messages(&under).front();
  EXPECT_EQ(first.type, msg_hit);
  EXPECT_EQ(first.arg, hit_crush);
  EXPECT_EQ(first.answer, 1);
  EXPECT_EQ(under.state, crushed);
  this->settle(p);
  EXPECT_EQ(this->w.cell_of(p), (cell{10, floor_row + 2}));

  auto& above = this->w.template add<kit::recording<kit::test_creature>>(10, floor_row + 1, kind_deadly);
  // The contact is built by hand: y grows downwards, so this puts the creature one pixel above the
  // object, and its slot is entered as the only contact. One direct update() must then send it
  // nothing.
  above.y = p.y - 0x10000;
  p.moving = 1;
  p.state = step_right;
  p.contacts[0] = static_cast<uint16_t>(this->w.slot_of(above));
  p.contact_count = 1;
  p.update();
  EXPECT_TRUE(this->w.messages(&above).empty());
}

TYPED_TEST(Pushable, MsgPushMovesAtTheGivenSpeedAndMayBeRenewedOnlyWhilePushed) {
  auto& p = this->make();
  // The sign of the argument gives the direction and its size the speed, here 2.5 pixels a tick.
  // Unlike a nudge, a push returns the code of the left cell immediately instead of at the end of
  // the move.
  EXPECT_EQ(this->w.send(p, msg_push, 0x28000), 1);
  EXPECT_EQ(p.state, pushed_right);
  EXPECT_EQ(p.move_speed, 0x28000);
  EXPECT_EQ(p.push_direction, 1);
  EXPECT_EQ(this->code(10, row), decor);   // given back at once
  EXPECT_EQ(this->code(11, row), push_block_moving_code);
  this->w.run(4);
  // After 4 ticks the object is 10 pixels along, half a cell. The opposite push turns it round in
  // mid-move: it takes column 10 again, gives column 11 its decor back and still ends exactly on
  // the resting place.
  EXPECT_EQ(this->w.send(p, msg_push, -0x10000), 1);
  EXPECT_EQ(p.state, pushed_left);
  EXPECT_EQ(p.moving, 1);
  EXPECT_EQ(this->w.cell_of(p), (cell{10, row}));
  EXPECT_EQ(this->code(11, row), decor);
  EXPECT_EQ(this->code(10, row), push_block_moving_code);
  this->settle(p);
  EXPECT_EQ(this->code(10, row), push_block_rest_code);
  EXPECT_EQ(this->w.pixel_of(p).x, resting_x(10));

  this->w.send(p, msg_nudge, 1);
  // A step begun by a nudge cannot be turned into a push; the request is answered 0 and the state
  // stays as it was.
  EXPECT_EQ(this->w.send(p, msg_push, 0x10000), 0);   // stepping, not pushed
  EXPECT_EQ(p.state, step_right);
}

TYPED_TEST(Pushable, ALadderGrownThroughItsCellIsLeftBehind) {
  auto& p = this->make();
  // Despite being a query, this changes the object: under becomes the ladder code while the map
  // goes on showing 253. The ladder appears on the map only once the object steps away.
  EXPECT_EQ(this->w.send(p, msg_query, query_ladder_under), 1);
  EXPECT_EQ(p.under, ladder_cell_code);
  this->w.send(p, msg_nudge, 1);
  this->settle(p);
  EXPECT_EQ(this->code(10, row), ladder_cell_code);
}

TYPED_TEST(Pushable, SunkItGivesItsCellBackWhenItIsGone) {
  // A sunk pushable returns the covered code only if the map still shows its own 253. If another
  // code has replaced it, that code must stay, or a newcomer would lose its claim on the cell.
  struct { const char* what; uint8_t meanwhile; uint8_t after; } cases[] = {
      {"the cell still shows it", push_block_rest_code, decor},
      {"something else took the cell", push_block_moving_code, push_block_moving_code},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    this->put(10, row, decor);
    auto& p = this->make();
    EXPECT_EQ(this->w.send(p, msg_hit, 0), 1);
    EXPECT_EQ(p.state, sink);
    this->put(10, row, c.meanwhile);
    this->w.run_until([&] { return !p.active; }, 500);
    ASSERT_EQ(p.active, 0);
    EXPECT_EQ(p.kind, kind_inert);
    EXPECT_EQ(this->code(10, row), c.after);
    // The object can still be read after active has cleared, so it is taken out by hand before the
    // next case makes another in the same cell.
    remove_man(&p);
  }
}

TYPED_TEST(Pushable, RemovedItLeavesItsListEntryEmpty) {
  this->make(20, row);
  auto& gone = this->make(22, row);
  EXPECT_EQ(this->w.send(gone, msg_hit, hit_remove), 1);
  EXPECT_NE(pushable_list.at(0), nullptr);
  // The second object made holds entry 1. Removal must null that entry, since a stale pointer
  // would outlive the object, and must leave entry 0 alone.
  EXPECT_EQ(pushable_list.at(1), nullptr);
}

// Sixteen of boulders, blocks and pods fill the list; one more is an error.
TYPED_TEST(Pushable, MoreThanSixteenPushablesOfAnyKindIsALevelError) {
  for (int i = 0; i < 16; ++i) {
    // The mix gives six boulders, five blocks and five pods in columns 2 to 17, so the limit
    // counts them together and not per kind.
    if (i % 3 == 0) this->w.template add<boulder>(2 + i, row);
    else if (i % 3 == 1) this->w.template add<push_block>(2 + i, row);
    else this->w.template add<captive_pod>(2 + i, row);
  }
  EXPECT_WORLD_FATAL(this->make(20, row), "too many boulders and blocks in the level");
}

// Real transports at (5, row) and (25, row) name each other as partners.
template <class Traits>
struct PushableOnTransports : Pushable<Traits> {
  // The index is the number used in the orders and reported in partner: pads[0] stands in column
  // 5, pads[1] in column 25.
  transport* pads[2];
  void SetUp() override {
    Pushable<Traits>::SetUp();
    this->w.orders("38 0\n{\nTransport 1\n}\n38 1\n{\nTransport 0\n}\n");
    pads[0] = &this->w.template add<transport>(5, row);
    pads[1] = &this->w.template add<transport>(25, row);
  }
  // The teleport sound serves as a counter, one for each flight begun.
  int flights() { return this->w.samples().count(sample_teleport); }
};
TYPED_TEST_SUITE(PushableOnTransports, kinds, KindNames);

TYPED_TEST(PushableOnTransports, ItTeleportsTumblingAndStepsOffTheWayItCameElseBack) {
  struct {
    const char* what;
    int from, dir;
    bool wall_ahead;
    int lands;
  } cases[] = {
      {"on", 4, 1, false, 26},
      {"on leftwards", 6, -1, false, 24},
      {"back", 4, 1, true, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both neighbours of the far pad are cleared first, so that neither a wall nor a code from
    // another case decides where this one lands.
    this->put(24, row, 0);
    this->put(26, row, 0);
    if (c.wall_ahead) this->put(25 + c.dir, row, wall);
    auto& p = this->make(c.from, row);
    this->w.send(p, msg_nudge, c.dir);
    // The step onto the near pad takes 20 ticks, and the flight starts as it ends. The object then
    // already counts as being in the far cell, while the near pad has its transport code back.
    this->w.run(20);
    EXPECT_EQ(p.state, teleport);
    EXPECT_EQ(p.partner, 1);
    EXPECT_EQ(this->w.cell_of(p), (cell{25, row}));
    EXPECT_EQ(this->code(5, row), transport_cell_code);
    EXPECT_EQ(this->code(c.from, row), 0);
    EXPECT_EQ(this->w.send(p, msg_query, query_blocks_cell), 0);   // nothing answers in flight
    this->w.tick();
    // In flight the sprite shows one of eight frames, 1043 to 1050; afterwards the kind's own mask
    // must return.
    EXPECT_GE(this->w.sprite_of(p).mask, 400 + 643);
    EXPECT_LT(this->w.sprite_of(p).mask, 400 + 643 + 8);
    this->w.run_until([&] { return p.state != teleport; }, 200);
    EXPECT_EQ(this->w.sprite_of(p).mask, TypeParam::mask);
    this->settle(p);
    EXPECT_EQ(this->w.cell_of(p), (cell{c.lands, row}));
    EXPECT_EQ(this->code(25, row), transport_cell_code);
    EXPECT_EQ(this->code(c.lands, row), push_block_rest_code);
    EXPECT_EQ(p.partner, 255);
    // Removed so that the far side is free for the next case.
    this->w.send(p, msg_hit, hit_remove);
    this->w.tick();
  }
  // Three cases give three flights, so arriving on the far pad does not start another one back.
  EXPECT_EQ(this->flights(), 3);
}

TYPED_TEST(PushableOnTransports, OneThatCannotStepOffRestsOnTheFarPadUntilItLeavesIt) {
  this->put(24, row, wall);
  this->put(26, row, wall);
  auto& p = this->make(4, row);
  this->w.send(p, msg_nudge, 1);
  // The first 20 ticks are the step onto the near pad; the rest cover the flight.
  this->w.run(20 + 101 + 1);
  EXPECT_EQ(this->w.cell_of(p), (cell{25, row}));
  // A long wait shows that an object resting on the far pad is not sent back: the count stays at
  // 1, and the pad's code is kept in under.
  this->w.run(300);
  EXPECT_EQ(this->flights(), 1);
  EXPECT_EQ(p.moving, 0);
  EXPECT_EQ(this->w.cell_of(p), (cell{25, row}));
  EXPECT_EQ(this->code(25, row), push_block_rest_code);
  EXPECT_EQ(p.under, transport_cell_code);
  EXPECT_EQ(this->code(24, row), wall);
  EXPECT_EQ(this->code(26, row), wall);

  // Stepped off and back on, it asks the pad again and flies.
  this->put(26, row, 0);
  EXPECT_EQ(this->w.send(p, msg_nudge, 1), 1);
  this->settle(p);
  // Leaving the pad resets partner to 255, and that is what lets the next arrival start a new
  // flight. This time it starts from pad 1, so the partner becomes 0.
  EXPECT_EQ(p.partner, 255);
  EXPECT_EQ(this->code(25, row), transport_cell_code);
  EXPECT_EQ(this->w.send(p, msg_nudge, -1), 1);
  this->w.run_until([&] { return p.state == teleport; }, 100);
  EXPECT_EQ(this->flights(), 2);
  EXPECT_EQ(p.partner, 0);
}

TYPED_TEST(PushableOnTransports, APadWithoutPartnerKeepsIt) {
  this->w.template add<transport>(15, row);   // the third pad has no block: it leads nowhere
  auto& p = this->make(14, row);
  this->w.send(p, msg_nudge, 1);
  this->settle(p);
  // A few ticks more give the pad time to act. The object must stay there as on an ordinary cell,
  // with the pad's code in under.
  this->w.run(3);
  EXPECT_EQ(p.moving, 0);
  EXPECT_EQ(this->w.cell_of(p), (cell{15, row}));
  EXPECT_EQ(this->code(15, row), push_block_rest_code);
  EXPECT_EQ(p.under, transport_cell_code);
  EXPECT_EQ(this->flights(), 0);
}

}  // namespace
