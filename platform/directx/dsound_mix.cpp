#include "platform/directx/dsound_mix.h"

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

platform::mix::pcm_layout layout_of(const buffer_state& b) {
  return {b.format.nChannels, b.format.wBitsPerSample};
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
  const uint64_t step = platform::mix::step(b.frequency, uint32_t(device.rate));
  const uint64_t end = uint64_t(b.frames) << 32;
  if (b.gain_left == 0.0f && b.gain_right == 0.0f) {
    // Silent, but its position moves on all the same.
    advance(b, step * uint64_t(frames), end);
    return;
  }
  const platform::mix::pcm_layout layout = layout_of(b);
  const uint8_t* data = b.data->data();
  const int right_channel = layout.channels == 2 ? 1 : 0;
  for (int i = 0; i < frames; ++i) {
    const DWORD frame = DWORD(b.position >> 32);
    const float frac = platform::mix::fraction(b.position);
    DWORD next = frame + 1;
    if (next >= b.frames) next = b.looping ? 0 : frame;
    const float left = platform::mix::lerp(platform::mix::sample(data, layout, frame, 0),
                                           platform::mix::sample(data, layout, next, 0), frac);
    const float right = platform::mix::lerp(platform::mix::sample(data, layout, frame, right_channel),
                                            platform::mix::sample(data, layout, next, right_channel), frac);
    platform::mix::add_frame(mix + i * device.channels, device.channels, left * b.gain_left,
                             right * b.gain_right);
    if (!advance(b, step, end)) return;
  }
}

}  // namespace dsound::detail
