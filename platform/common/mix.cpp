#include "platform/common/mix.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::mix {

float sample(const uint8_t* frames, const pcm_layout& layout, size_t frame, int channel) {
  const uint8_t* p = frames + frame * size_t(layout.frame_bytes());
  if (layout.bits == 8) return float(sample_level<8>(p + channel)) * sample_scale<8>;
  return float(sample_level<16>(p + 2 * channel)) * sample_scale<16>;
}

uint64_t step(uint32_t source_rate, uint32_t output_rate) {
  return output_rate ? (uint64_t(source_rate) << 32) / output_rate : 0;
}

namespace {

// v clipped to -1..1, scaled by `full` and rounded as lrint rounds (to the
// nearest, halves to even, in the default rounding mode).
inline int to_level(float v, float full) { return int(std::lrint(std::clamp(v, -1.0f, 1.0f) * full)); }

inline void put_s16(uint8_t* out, int level) {
  out[0] = uint8_t(level & 0xFF);
  out[1] = uint8_t((uint16_t(level) >> 8) & 0xFF);
}

}  // namespace

void write_output(const float* mix, int samples, host::sample_format format, uint8_t* out) {
  if (format == host::sample_format::u8) {
    for (int i = 0; i < samples; ++i) out[i] = uint8_t(to_level(mix[i], 127.0f) + 128);
    return;
  }
  int i = 0;
#if defined(__SSE2__)
  // Eight samples at a time: the same clip, the conversion rounding as lrint
  // does, and the two halves packed into little-endian 16-bit words.
  const __m128 lo = _mm_set1_ps(-1.0f), hi = _mm_set1_ps(1.0f), full = _mm_set1_ps(32767.0f);
  for (; i + 8 <= samples; i += 8) {
    const __m128 a = _mm_mul_ps(_mm_min_ps(_mm_max_ps(_mm_loadu_ps(mix + i), lo), hi), full);
    const __m128 b = _mm_mul_ps(_mm_min_ps(_mm_max_ps(_mm_loadu_ps(mix + i + 4), lo), hi), full);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
  }
#endif
  for (; i < samples; ++i) put_s16(out + 2 * i, to_level(mix[i], 32767.0f));
}

}  // namespace platform::mix
