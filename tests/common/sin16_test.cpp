/*
 * Checks a sine over 0x10000 angle units per turn with results in 16.16 fixed point, first at
 * exact angles, then against std::sin.
 */
#include "common/sin16.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Sin16, QuarterPointsAndLowBitsIgnored) {
  struct { uint16_t angle; int32_t sin; } cases[] = {
      {0x0000, 0}, {0x4000, 0x10000}, {0x8000, 0}, {0xC000, -0x10000},
      {0x0010, 100}, {0x0012, 100}, {0x001F, 100}, {0x8010, -100}, {0x3FF0, 65535},
  };
  for (auto c : cases) EXPECT_EQ(common::sin16(c.angle), c.sin) << std::hex << c.angle;
  EXPECT_EQ(common::cos16(0), 0x10000);
  EXPECT_EQ(common::cos16(0x4000), 0);
  EXPECT_EQ(common::cos16(0x8000), -0x10000);
}

TEST(Sin16, FollowsTheSineAroundTheCircle) {
  for (int a = 0; a < 0x10000; a += 16) {
    double want = std::sin((a >> 4) * 2.0 * M_PI / 4096.0) * 65536.0;
    // The tolerance admits truncation: angle 0x0010 is about 100.53, and the table above expects
    // 100.
    ASSERT_NEAR(common::sin16(uint16_t(a)), want, 1.0) << a;
    ASSERT_EQ(common::sin16(uint16_t(a)), -common::sin16(uint16_t(a + 0x8000))) << a;
  }
}

}  // namespace
