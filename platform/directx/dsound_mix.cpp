#include "platform/directx/dsound_mix.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr uint64_t unit_step = uint64_t(1) << 32;

// A buffer of `Bits`-bit samples and `Channels` channels mixed into a device
// of `Out` channels. Each run goes up to the next point where the buffer
// ends or wraps, so its loop carries no test of its own.
template <int Bits, int Channels, int Out>
struct buffer_mixer {
  static constexpr int frame_bytes = Channels * Bits / 8;
  static constexpr int right = Channels - 1;   // the left channel again for mono

  buffer_state& b;
  const uint8_t* data;

  static float value(const uint8_t* frame, int channel) {
    return float(platform::mix::sample_level<Bits>(frame + channel * (Bits / 8))) *
           platform::mix::sample_scale<Bits>;
  }

  static void add(float* m, float left, float right) {
    if constexpr (Out == 1) {
      m[0] += (left + right) * 0.5f;
    } else {
      m[0] += left;
      m[1] += right;
    }
  }

  // n frames from frame `first` on, one source frame to each output frame:
  // no interpolation, the level times the gain scaled by the same power of
  // two (exactly the value times the gain).
  void unit_run(DWORD first, float* mix, int n) const {
    const float gl = b.gain_left * platform::mix::sample_scale<Bits>;
    const float gr = b.gain_right * platform::mix::sample_scale<Bits>;
    const uint8_t* src = data + size_t(first) * frame_bytes;
    int k = 0;
#if defined(__SSE2__)
    if constexpr (Bits == 16 && Channels == 2 && Out == 2) {
      // Four frames at a time: the eight levels widened to 32 bits, made
      // floats (exactly), times the gains and added in, as below.
      const __m128 gains = _mm_setr_ps(gl, gr, gl, gr);
      for (; k + 4 <= n; k += 4, src += 4 * frame_bytes) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128 first_two = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16));
        const __m128 last_two = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16));
        float* m = mix + k * 2;
        _mm_storeu_ps(m, _mm_add_ps(_mm_loadu_ps(m), _mm_mul_ps(first_two, gains)));
        _mm_storeu_ps(m + 4, _mm_add_ps(_mm_loadu_ps(m + 4), _mm_mul_ps(last_two, gains)));
      }
    }
#endif
    for (; k < n; ++k, src += frame_bytes) {
      const float l = float(platform::mix::sample_level<Bits>(src)) * gl;
      const float r = float(platform::mix::sample_level<Bits>(src + right * (Bits / 8))) * gr;
      add(mix + k * Out, l, r);
    }
  }

  // One output frame between source frames `frame` and `next`.
  void interpolated(DWORD frame, DWORD next, float t, float* m) const {
    const uint8_t* a = data + size_t(frame) * frame_bytes;
    const uint8_t* c = data + size_t(next) * frame_bytes;
    const float left = platform::mix::lerp(value(a, 0), value(c, 0), t);
    const float right_value = platform::mix::lerp(value(a, right), value(c, right), t);
    add(m, left * b.gain_left, right_value * b.gain_right);
  }

  void mix(float* mix, int frames, uint64_t step, uint64_t end) {
    const uint64_t last = uint64_t(b.frames - 1) << 32;   // the last frame's start
    for (int i = 0; i < frames;) {
      const DWORD frame = DWORD(b.position >> 32);
      if (step == unit_step && (b.position & 0xFFFFFFFFu) == 0) {
        const int n = int(std::min<uint64_t>(uint64_t(frames - i), b.frames - frame));
        unit_run(frame, mix + i * Out, n);
        i += n;
        if (!advance(b, uint64_t(n) << 32, end)) return;
        continue;
      }
      if (b.position < last && step != 0) {
        // Frames whose next frame follows inside the buffer.
        const int n = int(std::min<uint64_t>(uint64_t(frames - i), (last - b.position + step - 1) / step));
        for (int k = 0; k < n; ++k, b.position += step)
          interpolated(DWORD(b.position >> 32), DWORD(b.position >> 32) + 1,
                       platform::mix::fraction(b.position), mix + (i + k) * Out);
        i += n;
        if (!advance(b, 0, end)) return;
        continue;
      }
      // One frame at a time: the last frame, whose next is the first again
      // or itself, or a buffer that does not move.
      DWORD next = frame + 1;
      if (next >= b.frames) next = b.looping ? 0 : frame;
      interpolated(frame, next, platform::mix::fraction(b.position), mix + i * Out);
      ++i;
      if (!advance(b, step, end)) return;
    }
  }
};

template <int Bits, int Channels>
void mix_format(buffer_state& b, int out_channels, float* mix, int frames, uint64_t step, uint64_t end) {
  if (out_channels == 1) buffer_mixer<Bits, Channels, 1>{b, b.data->data()}.mix(mix, frames, step, end);
  else buffer_mixer<Bits, Channels, 2>{b, b.data->data()}.mix(mix, frames, step, end);
}

}  // namespace

void mix_buffer(buffer_state& b, const host::audio_format& device, float* mix, int frames) {
  if (!b.playing || b.frames == 0) return;
  const uint64_t step = platform::mix::step(b.frequency, uint32_t(device.rate));
  const uint64_t end = uint64_t(b.frames) << 32;
  if (b.gain_left == 0.0f && b.gain_right == 0.0f) {
    // Silent, but its position moves on all the same.
    advance(b, step * uint64_t(frames), end);
    return;
  }
  const bool stereo = b.format.nChannels == 2;
  if (b.format.wBitsPerSample == 8) {
    if (stereo) mix_format<8, 2>(b, device.channels, mix, frames, step, end);
    else mix_format<8, 1>(b, device.channels, mix, frames, step, end);
  } else {
    if (stereo) mix_format<16, 2>(b, device.channels, mix, frames, step, end);
    else mix_format<16, 1>(b, device.channels, mix, frames, step, end);
  }
}

}  // namespace dsound::detail
