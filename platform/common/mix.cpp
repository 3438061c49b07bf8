#include "platform/common/mix.h"

#include <algorithm>
#include <cmath>

namespace platform::mix {

float sample(const uint8_t* frames, const pcm_layout& layout, size_t frame, int channel) {
  const uint8_t* p = frames + frame * size_t(layout.frame_bytes());
  if (layout.bits == 8) return (float(p[channel]) - 128.0f) / 128.0f;
  const int16_t v = int16_t(uint16_t(p[2 * channel]) | uint16_t(p[2 * channel + 1]) << 8);
  return float(v) / 32768.0f;
}

uint64_t step(uint32_t source_rate, uint32_t output_rate) {
  return output_rate ? (uint64_t(source_rate) << 32) / output_rate : 0;
}

void write_output(const float* mix, int samples, host::sample_format format, uint8_t* out) {
  for (int i = 0; i < samples; ++i) {
    const float v = std::clamp(mix[i], -1.0f, 1.0f);
    if (format == host::sample_format::u8) {
      out[i] = uint8_t(std::lrint(v * 127.0f) + 128);
    } else {
      const int16_t s = int16_t(std::lrint(v * 32767.0f));
      out[2 * i] = uint8_t(s & 0xFF);
      out[2 * i + 1] = uint8_t((uint16_t(s) >> 8) & 0xFF);
    }
  }
}

}  // namespace platform::mix
