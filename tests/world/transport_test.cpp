// Transports: the pad's sprite and glow, and the partner question that
// starts a teleport.
#include "tests/kit/test_world.h"
#include "world/cell_flags.h"
#include "world/class_lists.h"
#include "world/level_map.h"
#include "world/policy.h"
#include "world/transport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace world;

// Masks of group 8 are counted from here; the tests expect the glow's eight frames at 809 to 816.
constexpr int group8 = 800;   // the kit's first mask of group 8

// Three transports at (4,10), (14,10) and (24,10), built in that order, so
// that they are instances and list entries 0, 1 and 2.
struct pads : kit::test_world {
  // The pads come out at x 4, 14 and 24, so pad i is both instance i in the order text and entry i
  // in the transport list.
  explicit pads(const std::string& orders_text) {
    occupation_flags(0);
    orders(orders_text);
    for (int i = 0; i < 3; ++i) t[i] = &add<transport>(4 + 10 * i, 10);
  }
  intptr_t ask(int i) { return send(*t[i], msg_query, 0); }
  transport* t[3];
};

// Wraps order lines as one object's block: block(0, "Transport 2") gives "38 0", then the line
// between braces. Only the pad with that instance number reads it, which is why a block for 1
// leaves pad 0 without orders.
std::string block(int instance, const std::string& body) {
  return "38 " + std::to_string(instance) + "\n{\n" + body + "\n}\n";
}

TEST(Transport, MarksItsCellAndGlowsThroughTheFogFromItsOwnSprite) {
  kit::test_world w;
  w.map(fixtures::jlev_writer().cell(6, 9, 17));
  auto& t = w.add<transport>(6, 9);
  EXPECT_EQ(transport_list.count, 1);
  EXPECT_EQ(transport_list.at(0), &t);
  EXPECT_EQ(cell_code_at(current_map, 6, 9), transport_cell_code);
  EXPECT_EQ(t.kind, kind_inert);
  EXPECT_EQ(t.depth, 8);
  EXPECT_EQ(t.moving, 0);
  const int X = resting_x(6), Y = resting_y(9);
  const sprite_record& r = w.sprite_of(t);
  EXPECT_EQ(r.x, X + 4);
  EXPECT_EQ(r.y, Y - 2);
  EXPECT_EQ(r.z, (X - Y + 628) * 16);
  EXPECT_EQ(r.mask, group8 + 9);
  EXPECT_EQ(t.base_frame, group8 + 9);
  // Slot 0 is ruled out first, because the next comparison would also pass if sprite and lookup
  // both gave 0.
  EXPECT_NE(r.drawer, 0);
  EXPECT_EQ(r.drawer, w.scene().drawer_slot(drawer_kind::fog_glass));
  EXPECT_TRUE(w.scene().has_flag(t.sprite, policy::sprite_flags.translucent));
  EXPECT_TRUE(w.scene().visible(t.sprite));
}

// The first tick raises the 628 in the depth formula to 640, which is 192 more in z, unless the
// cell to the right is solid without also blocking pushes.
TEST(Transport, FirstUpdateBringsTheGlowForwardUnlessASolidCellCoversItsRight) {
  struct { uint32_t right; int lift; } cases[] = {
      {0, 640},
      {cell_floor, 640},
      {cell_solid, 628},
      {cell_solid | cell_floor, 628},
      {cell_solid | cell_blocks_push, 640},
      {cell_blocks_push, 640},
  };
  for (auto c : cases) {
    kit::test_world w;
    w.map(fixtures::jlev_writer().cell(7, 5, 30));
    w.define(30, c.right);
    auto& t = w.add<transport>(6, 5);
    const int X = resting_x(6), Y = resting_y(5);
    w.tick();
    EXPECT_EQ(t.moving, 1);
    EXPECT_EQ(w.sprite_of(t).z, (X - Y + c.lift) * 16) << c.right;
    // The adjustment is made once: a later change to the right leaves it.
    w.define(30, c.right ^ cell_solid);
    // Flipping the solid bit would change the expected lift in the first four cases, so these
    // would show a repeated adjustment. The last two give 640 either way.
    w.run(3);
    EXPECT_EQ(w.sprite_of(t).z, (X - Y + c.lift) * 16) << c.right;
  }
}

TEST(Transport, GlowRunsThroughEightFramesAtTwoFifthsOfAFrameATick) {
  kit::test_world w;
  auto& t = w.add<transport>(6, 5);
  int32_t position = 0;
  for (int tick = 1; tick <= 60; ++tick) {
    w.tick();
    // 0x6666 is 26214 of 65536, slightly less than two fifths. Frame 1 therefore comes at tick 3
    // and frame 2 at tick 6, not 5, and the run wraps to frame 0 at tick 21.
    position += 0x6666;
    EXPECT_EQ(w.sprite_of(t).mask, group8 + 9 + ((position >> 16) & 7)) << tick;
  }
}

TEST(Transport, GlowPositionStaysWithinItsEightFrames) {
  // It never grows without bound, so a long level cannot overflow it.
  kit::test_world w;
  auto& t = w.add<transport>(6, 5);
  // At this speed 200 ticks take the glow past its last frame nine times, enough to catch a
  // position that is masked for drawing but never wrapped.
  for (int tick = 0; tick < 200; ++tick) {
    w.tick();
    ASSERT_GE(t.frame_position, 0);
    ASSERT_LT(t.frame_position, 8 << 16);
  }
}

TEST(Transport, NamesItsPartnerWhileThePartnersPadIsFree) {
  pads w(block(0, "Transport 2"));
  EXPECT_EQ(w.ask(0), 2);
  // The partner's own transport on that cell does not count as an occupant; only this added object
  // makes the answer -1.
  auto& stander = w.add<kit::test_object>(24, 10);
  EXPECT_EQ(w.ask(0), -1);
  kit::test_world::place(stander, 23, 10);
  EXPECT_EQ(w.ask(0), 2);
  // An object that has left the level stands nowhere.
  kit::test_world::place(stander, 24, 10);
  leave_level(stander);
  EXPECT_EQ(w.ask(0), 2);
}

// With three pads the usable numbers are 0 to 2. The "another word" case has a good line in second
// place and still gets -1, so the search does not go past the first line.
TEST(Transport, WithoutAUsableFirstLineLeadsNowhere) {
  struct { const char* name; std::string text; } cases[] = {
      {"no block", block(1, "Transport 2")},
      {"another word", block(0, "Pause 2\nTransport 2")},
      {"a lowercase word", block(0, "transport 2")},
      {"no transport of that number", block(0, "Transport 3")},
      {"a negative number", block(0, "Transport -1")},
      {"an empty block", block(0, "")},
  };
  for (const auto& c : cases) {
    pads w(c.text);
    EXPECT_EQ(w.ask(0), -1) << c.name;
  }
}

// Asking does not use up the line, and leading blanks are skipped. An answer of 2 would mean that
// the reader had moved on.
TEST(Transport, AnswersFromTheFirstLineEveryTime) {
  pads w(block(0, "  Transport 1\nTransport 2"));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(w.ask(0), 1) << i;
    w.tick();
  }
}

// A missing number is fatal, unlike a number out of range, which answers -1. The pads are built
// outside the check, so the error has to come from the question.
TEST(Transport, ANumberlessLineIsAnOrderListError) {
  pads w(block(0, "Transport"));
  EXPECT_WORLD_FATAL(w.ask(0), "not enough arguments in order-list");
}

TEST(Transport, NamingItselfLeadsNowhereWhileTheAskerStandsOnIt) {
  pads w(block(1, "Transport 1"));
  EXPECT_EQ(w.ask(1), 1);
  w.add<kit::test_object>(14, 10);
  EXPECT_EQ(w.ask(1), -1);
}

TEST(Transport, TwoThatNameEachOtherCarryAnObjectBackAndForth) {
  pads w(block(0, "Transport 2") + block(2, "Transport 0"));
  auto& o = w.add<kit::test_object>(4, 10);
  for (kit::cell to : {kit::cell{24, 10}, kit::cell{4, 10}, kit::cell{24, 10}}) {
    intptr_t from = o.cell_x == 4 ? 0 : 2;
    intptr_t answer = w.ask(static_cast<int>(from));
    // A refusal must stop the test here, since -1 stored in the 8-bit partner field would become
    // 255.
    ASSERT_GE(answer, 0);
    o.partner = static_cast<uint8_t>(answer);
    // The partner has to be set before the state, because entering teleport claims the destination
    // at once, before any tick.
    set_state(o, teleport);
    EXPECT_EQ(o.source, from);
    // In flight the object already holds the destination: a second asker
    // is refused until it has gone on.
    EXPECT_EQ(w.ask(static_cast<int>(from)), -1);
    w.run_until([&] { return !o.moving; });
    EXPECT_EQ(w.cell_of(o), to);
    EXPECT_EQ(w.pixel_of(o), (kit::cell{resting_x(to.x), resting_y(to.y)}));
  }
}

TEST(Transport, AnswersTheOccupationQuestionsAndIgnoresHits) {
  pads w("");
  struct { intptr_t question, answer; } cases[] = {
      {query_blocks_cell, 1}, {query_blocks_move, 0}, {query_body, 0}, {query_opens_doors, 0},
          {query_sets_off, 0}, {7, 0},
  };
  for (auto c : cases) EXPECT_EQ(w.send(*w.t[0], msg_query, c.question), c.answer) << c.question;
  for (intptr_t hit : {intptr_t(0), intptr_t(hit_remove), intptr_t(hit_fly_off)})
    EXPECT_EQ(w.send(*w.t[0], msg_hit, hit), 0) << hit;
  // The tick after the hits gives a removal the chance to happen before the pad is checked for its
  // list entry, active mark and sprite.
  w.tick();
  EXPECT_EQ(transport_list.at(0), w.t[0]);
  EXPECT_EQ(w.t[0]->active, 1);
  EXPECT_GE(w.t[0]->sprite, 0);
}

}  // namespace
