// The mixer's runs (one source frame to each output frame, and resampled
// runs up to the buffer's end) against a frame-by-frame mix that reads,
// interpolates and checks the end on every frame, on the same buffers: the
// mix, the position and the playing state come out the same to the bit.
#include "platform/directx/dsound_mix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using dsound::detail::buffer_state;
namespace mix = platform::mix;

// The frame-by-frame mix.
void mix_frame_by_frame(buffer_state& b, const host::audio_format& device, float* out, int frames) {
  if (!b.playing) return;
  const uint64_t step = mix::step(b.frequency, uint32_t(device.rate));
  const uint64_t end = uint64_t(b.frames) << 32;
  const mix::pcm_layout layout{b.format.nChannels, b.format.wBitsPerSample};
  const uint8_t* data = b.data->data();
  const int right = layout.channels == 2 ? 1 : 0;
  for (int i = 0; i < frames; ++i) {
    const uint32_t frame = uint32_t(b.position >> 32);
    const float t = mix::fraction(b.position);
    uint32_t next = frame + 1;
    if (next >= b.frames) next = b.looping ? 0 : frame;
    const float l = mix::lerp(mix::sample(data, layout, frame, 0), mix::sample(data, layout, next, 0), t);
    const float r = mix::lerp(mix::sample(data, layout, frame, right), mix::sample(data, layout, next, right), t);
    mix::add_frame(out + i * device.channels, device.channels, l * b.gain_left, r * b.gain_right);
    b.position += step;
    if (b.position < end) continue;
    if (b.looping) {
      b.position %= end;
    } else {
      b.playing = false;
      b.position = 0;
      return;
    }
  }
}

struct mix_case {
  const char* name;
  int bits, channels, out_channels;
  uint32_t rate;          // the buffer's frequency; the device runs at 22050
  uint32_t frames;        // the buffer's length
  bool looping;
  uint64_t start;         // 32.32 position
  long volume, pan;
};

// Buffers shorter than one mix end (or wrap) inside it; starts off a whole
// frame send a unit step through interpolation.
const mix_case cases[] = {
    {"s16_stereo_unit_once_ends_mid_block", 16, 2, 2, 22050, 300, false, 0, 0, 0},
    {"s16_stereo_unit_looping", 16, 2, 2, 22050, 300, true, uint64_t(250) << 32, -600, 0},
    {"s16_mono_unit_to_stereo_panned", 16, 1, 2, 22050, 1000, false, 0, -300, 1200},
    {"u8_mono_unit_looping_panned_left", 8, 1, 2, 22050, 77, true, 0, 0, -900},
    {"u8_stereo_unit_to_mono", 8, 2, 1, 22050, 5000, false, 0, -100, 0},
    {"s16_mono_unit_to_mono_looping", 16, 1, 1, 22050, 333, true, uint64_t(10) << 32, 0, 0},
    {"s16_stereo_unit_half_frame_start", 16, 2, 2, 22050, 400, true, (uint64_t(3) << 32) | 0x80000000u, 0, 0},
    {"s16_stereo_half_rate_once", 16, 2, 2, 11025, 300, false, 0, -200, 300},
    {"u8_mono_odd_rate_looping", 8, 1, 2, 17000, 123, true, 0, 0, 0},
    {"s16_mono_double_rate_looping", 16, 1, 2, 44100, 301, true, uint64_t(7) << 32, 0, 0},
    {"u8_stereo_odd_rate_once_to_mono", 8, 2, 1, 31111, 640, false, 0, -50, -50},
    {"s16_stereo_fast_rate_ends_mid_block", 16, 2, 2, 96000, 900, false, uint64_t(100) << 32, 0, 0},
    {"u8_mono_single_frame_looping", 8, 1, 2, 22050, 1, true, 0, 0, 0},
};

class MixerRuns : public testing::TestWithParam<mix_case> {};

buffer_state make_buffer(const mix_case& c) {
  buffer_state b;
  b.format.wFormatTag = dsound::WAVE_FORMAT_PCM;
  b.format.nChannels = uint16_t(c.channels);
  b.format.wBitsPerSample = uint16_t(c.bits);
  b.format.nBlockAlign = uint16_t(c.channels * c.bits / 8);
  b.format.nSamplesPerSec = c.rate;
  b.frames = c.frames;
  b.data = std::make_shared<std::vector<uint8_t>>(size_t(c.frames) * b.format.nBlockAlign);
  // Every level, extremes included, in an order that jumps about.
  for (size_t i = 0; i < b.data->size(); ++i) (*b.data)[i] = uint8_t(i * 97 + (i >> 3) * 13);
  if (!b.data->empty()) (*b.data)[0] = 0x80, b.data->back() = 0x7F;
  b.frequency = c.rate;
  b.position = c.start;
  b.looping = c.looping;
  b.playing = true;
  b.volume = c.volume;
  b.pan = c.pan;
  dsound::detail::update_gains(b);
  return b;
}

TEST_P(MixerRuns, MixLikeFrameByFrame) {
  const mix_case& c = GetParam();
  host::audio_format device;
  device.rate = 22050;
  device.channels = c.out_channels;
  buffer_state runs = make_buffer(c), frames = make_buffer(c);
  // Blocks of several sizes, over what is already in the mix.
  for (int block : {512, 1, 37, 700, 512}) {
    std::vector<float> a(size_t(block) * c.out_channels), b;
    for (size_t i = 0; i < a.size(); ++i) a[i] = float(i % 7) * 0.03125f - 0.1f;
    b = a;
    dsound::detail::mix_buffer(runs, device, a.data(), block);
    mix_frame_by_frame(frames, device, b.data(), block);
    ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "block of " << block;
    ASSERT_EQ(runs.position, frames.position);
    ASSERT_EQ(runs.playing, frames.playing);
  }
}

INSTANTIATE_TEST_SUITE_P(Buffers, MixerRuns, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<mix_case>& i) { return std::string(i.param.name); });

}  // namespace
