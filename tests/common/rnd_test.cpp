/*
 * Pins the generator's exact sequence and the way rnd_below() turns raw 32-bit values into a
 * number below a bound. The second part replaces the generator with a fixed script, so both the
 * result and the number of draws can be checked.
 */
#include "common/rnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Lcg, KnownSequenceFromSeedZero) {
  uint32_t state = 0;
  EXPECT_EQ(common::lcg_next(state), 0x30390000u);
  EXPECT_EQ(state, 0x3039u);
  // Each further value is the next state, halves exchanged.
  uint32_t expect_state = 0x3039;
  for (int i = 0; i < 5; ++i) {
    expect_state = expect_state * 0x41C64E6Du + 0x3039u;
    uint32_t v = common::lcg_next(state);
    EXPECT_EQ(v, (expect_state << 16) | (expect_state >> 16));
  }
  uint32_t s2 = 12345;
  EXPECT_EQ(common::lcg_next(s2), 0x167ED3DCu);
  EXPECT_EQ(s2, 0xD3DC167Eu);
}

// A source that answers scripted values and counts draws.
std::vector<uint32_t> script;
size_t drawn = 0;
// at() throws once the script runs out, so a draw too many fails the test.
uint32_t scripted() { return script.at(drawn++); }

uint32_t draw(uint32_t n, std::vector<uint32_t> values) {
  script = std::move(values);
  drawn = 0;
  return common::rnd_below(n, scripted);
}

TEST(RndBelow, MasksAndRejects) {
  EXPECT_EQ(draw(0, {}), 0u);
  EXPECT_EQ(draw(1, {}), 0u);
  EXPECT_EQ(drawn, 0u);
  EXPECT_EQ(draw(2, {0xFFFFFFFE, 0xFFFFFFFF}), 0u);   // one bit kept
  EXPECT_EQ(drawn, 1u);
  EXPECT_EQ(draw(5, {5, 6, 0xF7, 3}), 3u);   // 5, 6 and 7 redrawn
  EXPECT_EQ(drawn, 4u);
  // The mask comes from n - 1 = 7, so 0x7F gives 7 at once.
  EXPECT_EQ(draw(8, {0x1234567F}), 7u);
}

TEST(RndBelow, BoundsAboveTwoToTheThirtyOne) {
  const uint32_t n = 0x80000001u;
  // n - 1 has its top bit set, so the mask keeps 32 bits and 0xFFFFFFFF is drawn again.
  EXPECT_EQ(draw(n, {0xFFFFFFFF, 0x80000000u}), 0x80000000u);
  EXPECT_EQ(drawn, 2u);
  EXPECT_EQ(draw(0xFFFFFFFFu, {0xFFFFFFFF, 0xFFFFFFFE}), 0xFFFFFFFEu);
}

}  // namespace
