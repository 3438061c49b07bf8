#include "platform/directx/dsound_mix.h"

#include <algorithm>
#include <cmath>

namespace dsound::detail {

float attenuation_gain(LONG hundredths) {
  if (hundredths <= DSBVOLUME_MIN) return 0.0f;
  if (hundredths >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

void update_gains(buffer_state& b) {
  const float volume = attenuation_gain(b.volume);
  b.gain_left = volume * (b.pan > 0 ? attenuation_gain(-b.pan) : 1.0f);
  b.gain_right = volume * (b.pan < 0 ? attenuation_gain(b.pan) : 1.0f);
}

namespace {

// One channel of one frame as -1..1.
float sample_at(const buffer_state& b, DWORD frame, int channel) {
  const uint8_t* p = b.data->data() + size_t(frame) * b.format.nBlockAlign;
  if (b.format.wBitsPerSample == 8) return (float(p[channel]) - 128.0f) / 128.0f;
  const int16_t v = int16_t(uint16_t(p[2 * channel]) | uint16_t(p[2 * channel + 1]) << 8);
  return float(v) / 32768.0f;
}

// Moves the position on; at the end a looping buffer wraps, another stops
// and starts over from its beginning. False once it has stopped.
bool advance(buffer_state& b, uint64_t by, uint64_t end) {
  b.position += by;
  if (b.position < end) return true;
  if (b.looping) {
    b.position %= end;
    return true;
  }
  b.playing = false;
  b.position = 0;
  return false;
}

}  // namespace

void mix_buffer(buffer_state& b, const host::audio_format& device, float* mix, int frames) {
  if (!b.playing) return;
  const uint64_t step = (uint64_t(b.frequency) << 32) / uint64_t(device.rate);
  const uint64_t end = uint64_t(b.frames) << 32;
  if (b.gain_left == 0.0f && b.gain_right == 0.0f) {
    // Silent, but its position moves on all the same.
    advance(b, step * uint64_t(frames), end);
    return;
  }
  const int src_channels = b.format.nChannels;
  for (int i = 0; i < frames; ++i) {
    const DWORD frame = DWORD(b.position >> 32);
    const float frac = float(b.position & 0xFFFFFFFFu) / 4294967296.0f;
    DWORD next = frame + 1;
    if (next >= b.frames) next = b.looping ? 0 : frame;
    float left = sample_at(b, frame, 0), right = left;
    float left_next = sample_at(b, next, 0), right_next = left_next;
    if (src_channels == 2) {
      right = sample_at(b, frame, 1);
      right_next = sample_at(b, next, 1);
    }
    left = (left + (left_next - left) * frac) * b.gain_left;
    right = (right + (right_next - right) * frac) * b.gain_right;
    if (device.channels == 1) {
      mix[i] += (left + right) * 0.5f;
    } else {
      mix[i * device.channels] += left;
      mix[i * device.channels + 1] += right;
    }
    if (!advance(b, step, end)) return;
  }
}

void write_output(const float* mix, int samples, host::sample_format format, uint8_t* out) {
  for (int i = 0; i < samples; ++i) {
    const float v = std::clamp(mix[i], -1.0f, 1.0f);
    if (format == host::sample_format::u8) {
      out[i] = uint8_t(std::lround(v * 127.0f) + 128);
    } else {
      const int16_t s = int16_t(std::lround(v * 32767.0f));
      out[2 * i] = uint8_t(s & 0xFF);
      out[2 * i + 1] = uint8_t((uint16_t(s) >> 8) & 0xFF);
    }
  }
}

}  // namespace dsound::detail
