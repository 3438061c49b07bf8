/*
 * Lets coloured liquid run through pipes on a bare map and checks the cells it changes, the stream
 * it pours and how both end. A flow added on an empty pipe fills it cell by cell and then pours
 * from the open end as the head of a stream that grows downwards. One added on a filled pipe
 * drains it and makes the stream at the outlet end. The pipe cells therefore have to be set before
 * the flow is added. Flows are counted through the global flow_list.
 */
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/pipe_flow.h"
#include "world/pipe_source.h"
#include "world/random.h"
#include "world/samples.h"
#include "world/scene.h"

#include <gtest/gtest.h>

namespace {

using world::pipe_flow;

// A fifth-zone map: empty pipes 96-101, filled 236-241, solid 1.
struct PipeFlow : ::testing::Test {
  kit::test_world w;
  void SetUp() override {
    for (int p = 0; p < 6; ++p) {
      // An empty pipe and its filled form share the offset p: 96 turns into 236, 97 into 237.
      w.define(96 + p, world::cell_pipe);
      w.define(236 + p, world::cell_filled_pipe);
    }
    w.define(1, world::cell_solid);
  }
  void code(int x, int y, int c) { world::set_cell_code(world::current_map, x, y, uint8_t(c)); }
  int code_at(int x, int y) { return world::cell_code_at(world::current_map, x, y); }
};

TEST_F(PipeFlow, FillingFlowTurnsEveryPipeCellFilledAndPoursAtTheOpenEnd) {
  // A horizontal run of three pipes ending in open air at (8, 5).
  for (int x = 5; x <= 7; ++x) code(x, 5, 96);
  // The third argument is the colour. The fourth is 0 for a flow inside a pipe and 1 for one that
  // pours from the start.
  auto& f = w.add<pipe_flow>(5, 5, 2, 0);
  EXPECT_EQ(world::flow_list.count, 1);
  EXPECT_EQ(f.mode, 1);
  // One tick to start and 17 for each pipe cell: 52 for the three.
  w.run(1 + 17 * 3);
  for (int x = 5; x <= 7; ++x) EXPECT_EQ(code_at(x, 5), 236) << x;
  EXPECT_EQ(f.state, world::flow_head);
  EXPECT_EQ(f.outlet, 1);
  EXPECT_EQ(f.mode, 2);   // poured out rightward
  EXPECT_EQ(w.cell_of(f), (kit::cell{8, 5}));
}

TEST_F(PipeFlow, FlowAwayFromAnyPipeEndsAtItsFirstUpdate) {
  w.add<pipe_flow>(4, 4, 0, 0);
  w.run(1);
  EXPECT_EQ(world::flow_list.count, 0);
  EXPECT_EQ(kit::test_world::objects_of_kind(world::kind_pipe_flow).size(), 0u);
}

TEST_F(PipeFlow, StreamGrowsDownToTheFirstSolidCellAndSplashes) {
  code(8, 9, 1);
  auto& head = w.add<pipe_flow>(8, 5, 1, 1);
  w.run(200);
  // Segments on rows 5-8 and a splash that ended in the solid cell.
  EXPECT_EQ(head.state, world::flow_body);
  std::vector<int> rows;
  for (auto* o : kit::test_world::objects_of_kind(world::kind_pipe_flow)) rows.push_back(o->cell_y);
  EXPECT_EQ(rows.size(), 4u);
  EXPECT_EQ(world::flow_list.count, 4);
}

TEST_F(PipeFlow, StreamNeverCreatesASegmentInRow23) {
  // The next segment would belong in row 23, so the head stays alone however long it pours.
  auto& head = w.add<pipe_flow>(8, 22, 1, 1);
  w.run(40);
  EXPECT_EQ(head.state, world::flow_head);
  EXPECT_EQ(world::flow_list.count, 1);
}

TEST_F(PipeFlow, DrainingFlowEmptiesTheFilledPipeAndEndsTheStream) {
  for (int x = 5; x <= 7; ++x) code(x, 5, 96);
  auto& f = w.add<pipe_flow>(5, 5, 2, 0);
  // The 40 ticks after the filling give the stream time to grow beyond its head.
  w.run(1 + 17 * 3 + 40);
  ASSERT_GT(world::flow_list.count, 1);
  w.add<pipe_flow>(5, 5, 2, 0);   // on a filled pipe: draining
  w.run(1 + 17 * 3 + 1);
  for (int x = 5; x <= 7; ++x) EXPECT_EQ(code_at(x, 5), 96) << x;
  // The first flow became the stream's head; the draining one has reached it and closed its
  // outlet, after which the rest of the stream runs out.
  EXPECT_EQ(f.outlet, 0);
  w.run(200);
  EXPECT_EQ(world::flow_list.count, 0);
  EXPECT_EQ(kit::test_world::objects_of_kind(world::kind_pipe_flow).size(), 0u);
}

// A sample player that hears the first ripple playing all the time.
struct ripple_playing {
  world::sample_player player{this, [](void*, int, int) {}, [](void*, int slot) { return slot == world::sample_ripple1; }};
  // Declared after player, which has to be built before it is bound.
  const world::sample_player* before = world::bind_sample_player(&player);
  ~ripple_playing() { world::bind_sample_player(before); }
};

// The random numbers a stream draws in 30 ticks, told by the next number.
uint32_t next_number_after_a_stream(kit::test_world& w) {
  // The same seed for each run, so one draw more or less in a run would change the number returned
  // at the end.
  w.random().reseed(7);
  w.add<pipe_flow>(8, 5, 1, 1);
  w.run(30);
  const uint32_t next = world::rnd(1 << 16);
  // Clears the stream away, so that the second run starts from the same empty map as the first.
  for (auto* o : kit::test_world::objects_of_kind(world::kind_pipe_flow)) world::remove_man(o);
  return next;
}

TEST_F(PipeFlow, AStreamDrawsTheSameRandomNumbersWhetherARipplePlaysOrNot) {
  const uint32_t heard_nothing = next_number_after_a_stream(w);
  // Shows that the first run did start a ripple; otherwise the two runs would not differ in the
  // point under test.
  EXPECT_GT(w.samples().count(world::sample_ripple1) + w.samples().count(world::sample_ripple2), 0);
  uint32_t heard_ripple;
  {
    ripple_playing playing;
    heard_ripple = next_number_after_a_stream(w);
  }
  EXPECT_EQ(heard_ripple, heard_nothing);
}

// A scene whose drawing slots all hold other routines.
struct drawers_full {
  const world::sprite_scene* before = world::bind_level_scene(nullptr);
  // A copy of the scene in use, which is why before has to be set first. Only the registering of
  // drawers is replaced, by one that answers 0 for failure.
  world::sprite_scene ops = *before;
  drawers_full() {
    ops.register_drawer = [](void*, world::drawer_kind) { return 0; };
    world::bind_level_scene(&ops);
  }
  ~drawers_full() { world::bind_level_scene(before); }
};

TEST_F(PipeFlow, LiquidThatCannotBeDrawnInItsColourEndsTheLevel) {
  const char* text = "register_drawer - unable to register drawing routine";
  code(5, 5, 96);
  code(6, 5, 96);
  w.add<pipe_flow>(5, 5, 2, 0);
  *world::sprite_slot_at(world::current_map, world::current_map.sprite_a, 5, 5) = int16_t(world::scene_geti());
  // Comes after the flow in the pipe is added, which works because that flow asks for its drawer
  // when it runs and not when it is created.
  drawers_full full;
  EXPECT_WORLD_FATAL(w.add<pipe_flow>(8, 5, 1, 1), text);
  EXPECT_WORLD_FATAL(w.add<world::pipe_source>(3, 5, 0), text);
  EXPECT_WORLD_FATAL(w.run(2), text);   // the flow in the pipe takes over its first cell's sprite
}

TEST_F(PipeFlow, OnlyItsOwnHitsEndAFlowAndItAnswersItsColour) {
  auto& f = w.add<pipe_flow>(8, 5, 3, 1);
  EXPECT_EQ(w.send(f, world::msg_hit, 100), 0);
  EXPECT_EQ(w.send(f, world::msg_query, 500), 3);
  EXPECT_EQ(w.send(f, world::msg_query, world::query_body), 1);
  EXPECT_EQ(w.send(f, world::msg_query, world::query_blocks_move), 0);
  EXPECT_EQ(w.send(f, world::msg_hit, world::hit_flow_end_for_good), 1);
  EXPECT_EQ(world::flow_list.count, 0);
  EXPECT_EQ(f.state, world::flow_ending);
}

TEST_F(PipeFlow, HeadPouringOnAPodOpensItWithItsColourEveryTick) {
  // A head pours onto a pod standing in the blocked cell below it.
  w.define(2, world::cell_solid | world::cell_blocks_push);
  for (int colour : {0, 1}) {
    SCOPED_TRACE(colour);
    const int x = 8 + 2 * colour;
    // The solid cell under the head keeps the stream from growing into the pod's cell.
    code(x, 6, 2);
    kit::message_log().clear();
    auto& pod = w.add<kit::recording<kit::test_object>>(x, 6, world::kind_captive_pod);
    world::pushable_list.add(&pod);
    w.add<pipe_flow>(x, 5, colour, 1);
    // The head needs 8 ticks before it pours; each of the 5 after them sends one msg_open.
    w.run(8 + 5);
    int opens = 0;
    for (const auto& m : w.messages(&pod))
      if (m.type == world::msg_open) {
        EXPECT_EQ(m.arg, 1300 + colour);
        ++opens;
      }
    EXPECT_EQ(opens, 5);
  }
}

}  // namespace
