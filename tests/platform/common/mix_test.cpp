#include "platform/common/mix.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MixSample, ReadsBothPcmFormatsAsUnitRange) {
  const uint8_t u8[] = {0x00, 0x80, 0xFF, 0x40};
  EXPECT_FLOAT_EQ(platform::mix::sample(u8, {2, 8}, 0, 0), -1.0f);
  EXPECT_FLOAT_EQ(platform::mix::sample(u8, {2, 8}, 0, 1), 0.0f);
  EXPECT_FLOAT_EQ(platform::mix::sample(u8, {2, 8}, 1, 1), -0.5f);
  const uint8_t s16[] = {0x00, 0x80, 0x00, 0x40};
  EXPECT_FLOAT_EQ(platform::mix::sample(s16, {1, 16}, 0, 0), -1.0f);
  EXPECT_FLOAT_EQ(platform::mix::sample(s16, {1, 16}, 1, 0), 0.5f);
}

TEST(MixStep, IsTheRateRatioInFixedPoint) {
  EXPECT_EQ(platform::mix::step(22050, 44100), uint64_t(1) << 31);
  EXPECT_EQ(platform::mix::step(44100, 22050), uint64_t(2) << 32);
  EXPECT_EQ(platform::mix::step(8000, 0), 0u);
}

TEST(MixOutput, ClipsAndWritesLittleEndian) {
  const float mix[] = {2.0f, -2.0f, 0.5f};
  std::vector<uint8_t> out(6);
  platform::mix::write_output(mix, 3, host::sample_format::s16, out.data());
  EXPECT_EQ(out, (std::vector<uint8_t>{0xFF, 0x7F, 0x01, 0x80, 0x00, 0x40}));
  platform::mix::write_output(mix, 3, host::sample_format::u8, out.data());
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], 1);
}

}  // namespace
