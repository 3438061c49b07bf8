/*
 * Checks the mixer's arithmetic from input to output. PCM samples are read as floats from -1 to 1,
 * a fixed-point step gives the pace from the ratio of two rates, and mixed floats are clipped,
 * rounded and written as 8-bit or 16-bit samples. The calls share no state.
 */
#include "platform/common/mix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(MixSample, ReadsBothPcmFormatsAsUnitRange) {
  const uint8_t u8[] = {0x00, 0x80, 0xFF, 0x40};
  EXPECT_FLOAT_EQ(platform::mix::sample(u8, {2, 8}, 0, 0), -1.0f);
  EXPECT_FLOAT_EQ(platform::mix::sample(u8, {2, 8}, 0, 1), 0.0f);
  // Frame 1, channel 1 of two is byte 3: (0x40 - 128) / 128 = -0.5.
  EXPECT_FLOAT_EQ(platform::mix::sample(u8, {2, 8}, 1, 1), -0.5f);
  const uint8_t s16[] = {0x00, 0x80, 0x00, 0x40};
  EXPECT_FLOAT_EQ(platform::mix::sample(s16, {1, 16}, 0, 0), -1.0f);
  EXPECT_FLOAT_EQ(platform::mix::sample(s16, {1, 16}, 1, 0), 0.5f);
}

TEST(MixStep, IsTheRateRatioInFixedPoint) {
  // The step has 32 fraction bits, so half is 1 << 31. An output rate of 0 gives 0.
  EXPECT_EQ(platform::mix::step(22050, 44100), uint64_t(1) << 31);
  EXPECT_EQ(platform::mix::step(44100, 22050), uint64_t(2) << 32);
  EXPECT_EQ(platform::mix::step(8000, 0), 0u);
}

TEST(MixOutput, ClipsAndWritesLittleEndian) {
  const float mix[] = {2.0f, -2.0f, 0.5f};
  std::vector<uint8_t> out(6);
  platform::mix::write_output(mix, 3, host::sample_format::s16, out.data());
  // -2.0 clips to -32767 (0x8001), not -32768, and 0.5 becomes 16383.5, which rounds to the even
  // 16384 (0x4000).
  EXPECT_EQ(out, (std::vector<uint8_t>{0xFF, 0x7F, 0x01, 0x80, 0x00, 0x40}));
  platform::mix::write_output(mix, 3, host::sample_format::u8, out.data());
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], 1);
}

// Every 16-bit step and half step, and beyond the clip on both sides,
// rounds as lrint does (halves to even).
TEST(MixOutput, RoundsLikeLrintAtEveryStep) {
  std::vector<float> mix;
  for (int i = -33000 * 2; i <= 33000 * 2; ++i) mix.push_back(float(i) * 0.5f / 32767.0f);
  // Just under a half, where adding 0.5 and truncating could give 1.
  mix.push_back(0.49999997f / 32767.0f);
  mix.push_back(-1.5f / 32767.0f);
  std::vector<uint8_t> s16(mix.size() * 2), u8(mix.size());
  platform::mix::write_output(mix.data(), int(mix.size()), host::sample_format::s16, s16.data());
  platform::mix::write_output(mix.data(), int(mix.size()), host::sample_format::u8, u8.data());
  for (size_t i = 0; i < mix.size(); ++i) {
    const float v = std::fmin(std::fmax(mix[i], -1.0f), 1.0f);
    const int16_t want16 = int16_t(std::lrint(v * 32767.0f));
    ASSERT_EQ(int16_t(uint16_t(s16[2 * i] | s16[2 * i + 1] << 8)), want16) << mix[i];
    ASSERT_EQ(u8[i], uint8_t(std::lrint(v * 127.0f) + 128)) << mix[i];
  }
}

}  // namespace
