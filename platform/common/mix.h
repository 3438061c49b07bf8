// The pieces of a software mixer that the DirectSound stand-in and the PC's
// sound devices share: reading interleaved PCM frames, stepping through a
// source at another rate with linear interpolation, adding a frame into a
// float mix, and writing the mix out in the host's sample format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host/host.h"

namespace platform::mix {

// Interleaved frames of 8-bit unsigned or 16-bit signed little-endian samples.
struct pcm_layout {
  int channels = 1;
  int bits = 8;
  int frame_bytes() const { return channels * bits / 8; }
};

// One sample at `p` as a centred integer (8 bits: -128..127, 16 bits:
// -32768..32767), and the power of two that scales it to -1..1, so that
// level x scale is exactly the value sample() gives.
template <int Bits>
inline int sample_level(const uint8_t* p) {
  if constexpr (Bits == 8) return int(p[0]) - 128;
  else return int16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8);
}
template <int Bits>
constexpr float sample_scale = Bits == 8 ? 1.0f / 128.0f : 1.0f / 32768.0f;

// Channel `channel` of frame `frame` as -1..1.
float sample(const uint8_t* frames, const pcm_layout& layout, size_t frame, int channel);

// Source frames per output frame, 32.32 fixed point.
uint64_t step(uint32_t source_rate, uint32_t output_rate);

// The fraction of a 32.32 position, 0..1.
inline float fraction(uint64_t position) { return float(position & 0xFFFFFFFFu) / 4294967296.0f; }

inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Adds a stereo frame into one frame of the mix (its two channels, or their
// average on a mono mix).
inline void add_frame(float* mix_frame, int mix_channels, float left, float right) {
  if (mix_channels == 1) {
    mix_frame[0] += (left + right) * 0.5f;
  } else {
    mix_frame[0] += left;
    mix_frame[1] += right;
  }
}

// Converts the float mix to the host's sample format, clipping; values are
// rounded to the nearest step, halves to even.
void write_output(const float* mix, int samples, host::sample_format format, uint8_t* out);

}  // namespace platform::mix
