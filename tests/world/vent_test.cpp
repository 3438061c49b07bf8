/*
 * Checks how a vent turns between neighbouring pipes and how a source feeds the pipe through it.
 * The fixture defines the cell codes and lays three pipes around (10, 5); each test then adds a
 * vent, sends it nudges or runs ticks, and reads the result from its answers, the flow list and
 * the puffs. Direction 1 looks at the pipe above, 2 at the one to the right and 3 at the one
 * below. Tests that loop over cases keep one world, so they empty the class lists before adding
 * the next vent.
 */
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/pipe_flow.h"
#include "world/pipe_source.h"
#include "world/vent.h"

#include <gtest/gtest.h>

namespace {

using world::pipe_flow;
using world::pipe_source;
using world::vent;

// A vent on (10, 5); an empty horizontal pipe to its right, a filled
// vertical one below it and a horizontal one above (facing it with no side).
struct Vent : ::testing::Test {
  kit::test_world w;
  void SetUp() override {
    // Piece p has code 96 + p when empty and 236 + p when full, so 97 and 237 are the same
    // vertical piece in its two conditions.
    for (int p = 0; p < 6; ++p) {
      w.define(96 + p, world::cell_pipe);
      w.define(236 + p, world::cell_filled_pipe);
    }
    w.define(world::vent_cell_code, world::cell_vent);
    code(11, 5, 96);
    code(10, 6, 237);
    code(10, 4, 96);
  }
  static void code(int x, int y, int c) { world::set_cell_code(world::current_map, x, y, uint8_t(c)); }
  static size_t flows() { return kit::test_world::objects_of_kind(world::kind_pipe_flow).size(); }
  static size_t puffs() { return kit::test_world::objects_of_kind(world::kind_vent_puff).size(); }
};

// The fixture never writes the vent's code on (10, 5), so finding it there shows that the vent put
// it on the map itself.
TEST_F(Vent, TakesItsCellAndAnswersItsDirection) {
  auto& v = w.add<vent>(10, 5, 3);
  EXPECT_EQ(world::vent_list.count, 1);
  EXPECT_EQ(world::cell_code_at(world::current_map, 10, 5), world::vent_cell_code);
  EXPECT_EQ(w.send(v, world::msg_query, world::query_vent_pointing), 3);
  EXPECT_EQ(w.send(v, world::msg_query, 221), 0);
}

TEST_F(Vent, RefusesTurnsThatFindNoFacingPipeOrAFlowInTheWay) {
  struct turn_case { const char* what; int to; int flow_x, flow_y; int moving; };
  const turn_case cases[] = {
      {"toward no pipe", 0, -1, -1, 0},
      {"toward a pipe with no side facing it", 1, -1, -1, 0},
      {"with a flow on its cell", 2, 10, 5, 0},
      {"with a flow on the cell it points to", 2, 10, 6, 0},
      {"while moving", 2, -1, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    world::clear_class_lists();
    auto& v = w.add<vent>(10, 5, 3);
    // A flow_x of -1 stands for no flow. The vent starts at 3, so the cell it points to is (10,
    // 6), while each of the last three cases asks for the otherwise good turn to 2.
    if (c.flow_x >= 0) w.add<pipe_flow>(c.flow_x, c.flow_y, 0, 1);
    v.moving = uint8_t(c.moving);
    EXPECT_EQ(w.send(v, world::msg_nudge, c.to), 0);
    EXPECT_EQ(v.pointing, 3);
  }
}

// The full pipe below the vent drawn in colour 2, or with no cell sprite.
TEST_F(Vent, TurningAwayFromAFullPipeDrainsItAndFillsTheNewOneInItsColour) {
  for (bool drawn : {true, false}) {
    SCOPED_TRACE(drawn);
    world::clear_class_lists();
    // The slot is held by reference, so assigning to it changes the map. The sprite's user value
    // is where the new flow's colour comes from; with -1 there is no colour to carry over and only
    // the drain starts.
    int16_t& slot = *world::sprite_slot_at(world::current_map, world::current_map.sprite_a, 10, 6);
    slot = -1;
    if (drawn) {
      slot = int16_t(world::scene_geti());
      w.scene().edit(slot).user = 2;
    }
    auto& v = w.add<vent>(10, 5, 3);
    EXPECT_EQ(w.send(v, world::msg_nudge, 2), 1);
    EXPECT_EQ(v.pointing, 2);
    // The count is asserted before the entries are read. The drain of the old pipe is listed first
    // and the fill of the new one second.
    ASSERT_EQ(world::flow_list.count, drawn ? 2 : 1);
    auto* drain = static_cast<pipe_flow*>(world::flow_list.at(0));
    EXPECT_EQ(kit::test_world::cell_of(*drain), (kit::cell{10, 6}));
    EXPECT_EQ(drain->mode, 0);
    if (drawn) {
      auto* fill = static_cast<pipe_flow*>(world::flow_list.at(1));
      EXPECT_EQ(kit::test_world::cell_of(*fill), (kit::cell{11, 5}));
      EXPECT_EQ(fill->mode, 1);
      EXPECT_EQ(fill->colour, 2);
    }
    EXPECT_EQ(puffs(), 1u);
    // The picture follows the direction: 76 + 2 here, and 76 + 0 for a vent back at rest.
    EXPECT_EQ(w.sprite_of(v).mask, w.scene().group_first(3) + 78);
    for (auto* o : kit::test_world::objects_of_kind(world::kind_pipe_flow)) world::remove_man(o);
    for (auto* o : kit::test_world::objects_of_kind(world::kind_vent_puff)) world::remove_man(o);
    world::remove_man(&v);
    code(10, 6, 237);
  }
}

TEST_F(Vent, TurningFromAnEmptyPipeStartsNoFlow) {
  auto& v = w.add<vent>(10, 5, 2);
  // Replaces the fixture's full pipe with the empty form of the same piece, so the vent can still
  // turn to it but finds nothing to drain or pass on.
  code(10, 6, 97);
  EXPECT_EQ(w.send(v, world::msg_nudge, 3), 1);
  EXPECT_EQ(flows(), 0u);
  EXPECT_EQ(puffs(), 1u);
}

TEST_F(Vent, BackToRestIsNeverRefusedAndDrainsTheFullPipe) {
  auto& v = w.add<vent>(10, 5, 3);
  w.add<pipe_flow>(10, 6, 0, 1);   // a flow in the way does not matter
  EXPECT_EQ(w.send(v, world::msg_nudge, world::nudge_vent_rest), 1);
  EXPECT_EQ(v.pointing, 0);
  // One flow is the one added above, the other the drain that the turn started.
  EXPECT_EQ(world::flow_list.count, 2);
  EXPECT_EQ(w.sprite_of(v).mask, w.scene().group_first(3) + 76);
  // Movement is the one thing shown to stop a return to rest: the same nudge now answers 0.
  v.moving = 1;
  EXPECT_EQ(w.send(v, world::msg_nudge, world::nudge_vent_rest), 0);
}

// Sources left of the vent on (10, 5), which points right into the pipe.
TEST_F(Vent, SourceFeedsOnlyAVentWithinFourCellsToItsRightOnItsRow) {
  struct source_case { int x, y; bool pours; };
  // Columns 9 and 6 are one and four cells from the vent and pour; column 5 is five away and does
  // not. The last two fail by row and by side.
  const source_case cases[] = {{9, 5, true}, {6, 5, true}, {5, 5, false}, {8, 4, false}, {11, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    world::clear_class_lists();
    w.add<vent>(10, 5, 2);
    auto& s = w.add<pipe_source>(c.x, c.y, 0);
    w.run(2);
    EXPECT_EQ(s.state == world::source_pouring, c.pours);
    world::remove_man(&s);
    w.run(1);
  }
}

TEST_F(Vent, SourcePoursForAsLongAsItsLevelAllowsThenSendsADrainingFlow) {
  struct level_case { int variant; int ticks; };
  // The leading 2 is the pair of ticks run before the flow is checked; the rest is counted until
  // the source is gone. The limit of 2000 leaves room for the longer case of 1009.
  for (const auto& c : {level_case{3, 2 + 253}, level_case{0, 2 + 1009}}) {
    SCOPED_TRACE(c.variant);
    world::clear_class_lists();
    code(11, 5, 96);
    w.add<vent>(10, 5, 2);
    const auto* s = &w.add<pipe_source>(6, 5, c.variant);
    w.run(2);
    ASSERT_EQ(world::flow_list.count, 1);
    EXPECT_EQ(kit::test_world::cell_of(*world::flow_list.at(0)), (kit::cell{11, 5}));
    const int ticks = w.run_until([&] { return world::man_slot(s) < 0; }, 2000);
    EXPECT_EQ(2 + ticks, c.ticks);
  }
}

TEST_F(Vent, SourceTakesColourAndLevelFromItsVariantAndPausesAtRest) {
  auto& v = w.add<vent>(10, 5, 2);
  auto& s = w.add<pipe_source>(6, 5, 5);
  EXPECT_EQ(s.colour, 1);
  EXPECT_EQ(s.level, 0x4000);
  EXPECT_EQ(w.sprite_of(s).mask, w.scene().group_first(3) + 120);
  EXPECT_EQ(w.sprite_of(s).user, 1);
  w.run(12);
  const int32_t level = s.level;
  w.send(v, world::msg_nudge, world::nudge_vent_rest);
  w.run(1);
  EXPECT_EQ(s.state, world::source_waiting);
  w.run(20);
  // Over the 21 ticks since the level was noted it grows by a single step of 65, so a waiting
  // source keeps its level instead of running on.
  EXPECT_EQ(s.level, level + 65);
  EXPECT_EQ(w.send(s, world::msg_query, 220), 0);
}

}  // namespace
