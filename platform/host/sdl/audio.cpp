// The SDL audio device, filled by the seam's pull callback on SDL's audio
// thread.
#include "platform/host/sdl/ops.h"
#include "platform/host/sdl/state.h"

namespace host::sdl::detail {

namespace {

SDL_AudioDeviceID device = 0;
audio_callback callback;   // set before the device runs, cleared after it closed

void fill(void*, Uint8* stream, int len) { callback(stream, len); }

}  // namespace

bool audio_open(const audio_format& want, audio_callback cb, audio_format* got) {
  if (device || !cb || want.rate <= 0 || want.channels < 1 || want.channels > 8 || want.buffer_frames < 1 ||
      want.buffer_frames > 65535)
    return false;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec w{}, have{};
  w.freq = want.rate;
  w.channels = uint8_t(want.channels);
  w.format = want.format == sample_format::s16 ? AUDIO_S16SYS : AUDIO_U8;
  w.samples = uint16_t(want.buffer_frames);
  w.callback = fill;
  callback = std::move(cb);
  // SDL converts whatever the hardware wants; the callback always sees the
  // format it asked for, only the buffer size may differ.
  device = SDL_OpenAudioDevice(nullptr, 0, &w, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (!device) {
    callback = nullptr;
    return false;
  }
  if (got) *got = audio_format{have.freq, have.channels, want.format, have.samples};
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void audio_close() {
  if (!device) return;
  SDL_CloseAudioDevice(device);
  device = 0;
  callback = nullptr;
}

void close_audio() { audio_close(); }

bool audio_is_open() { return device != 0; }
void audio_lock() {
  if (device) SDL_LockAudioDevice(device);
}
void audio_unlock() {
  if (device) SDL_UnlockAudioDevice(device);
}

}  // namespace host::sdl::detail
