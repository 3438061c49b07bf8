// The DirectSound mixer's inner records: a buffer's state and the mixing of
// the playing buffers into one block of host audio. Only dsound*.cpp use it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/common/mix.h"
#include "platform/directx/dsound.h"
#include "platform/host/host.h"

namespace dsound::detail {

struct buffer_state {
  bool primary = false;
  DWORD caps = 0;
  WAVEFORMATEX format{};
  std::shared_ptr<std::vector<uint8_t>> data;   // shared by duplicates
  DWORD frames = 0;
  uint64_t position = 0;   // frames in 32.32 fixed point
  DWORD frequency = 0;
  LONG volume = 0, pan = 0;
  float gain_left = 1.0f, gain_right = 1.0f;
  bool playing = false, looping = false, lost = false;
  ULONG refs = 1;
};

// Amplitude of an attenuation in hundredths of a decibel; -10000 is silence.
float attenuation_gain(LONG hundredths);
// Sets both channel gains from the buffer's volume and pan: a pan attenuates
// the far channel by its own amount, the near one stays at the volume.
void update_gains(buffer_state& b);

// Adds the buffer's next frames, resampled to the device's rate, into `mix`
// (interleaved floats, device.channels a frame); advances its position and
// stops a buffer that plays once when it reaches its end (position 0 again).
void mix_buffer(buffer_state& b, const host::audio_format& device, float* mix, int frames);

}  // namespace dsound::detail
