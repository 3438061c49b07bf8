// Sound effects: RIFF WAVE files, each in one static DirectSound buffer of
// the music system's DirectSound object. A sample sounding again while it
// plays gets a duplicate of its buffer (sharing the sound data) as another
// voice; finished duplicates are used again, and a sample has at most
// `sample_max_voices` voices.
#pragma once

#include <cstdint>

#include "platform/directx/dsound.h"

// A voice, named to callers by its buffer.
using sample_voice = dsound::IDirectSoundBuffer*;

struct sample_voice_record {
  sample_voice buffer = nullptr;
  sample_voice_record* next = nullptr;
};

struct sample {
  sample_voice_record* first = nullptr;   // null while empty
  uint8_t pan = 64;      // 0 left .. 64 centre .. 128 right
  uint8_t volume = 64;   // 0..64
};

constexpr int sample_max_voices = 8;

// `sample_play` modes: a free-running instance, or a restart of the first
// voice; any other mode is a voice returned earlier (see `sample_mode`),
// which is dropped before the new instance starts.
constexpr intptr_t sample_new_voice = 1;
constexpr intptr_t sample_restart = 0;
inline intptr_t sample_mode(sample_voice v) { return reinterpret_cast<intptr_t>(v); }

// Loads a WAVE file (an archive member or a plain file): PCM, mono or
// stereo, 8 or 16 bits. 1, or 0 with the sample left empty.
int sample_load(sample* s, const char* name);
// Releases every voice of the sample and leaves it empty.
void sample_free(sample* s);

// The voice that plays, or null.
sample_voice sample_play(sample* s, intptr_t mode);
// Volume 0..64 (more gives 64) and pan 0..128 (more gives 128) kept in the
// sample, then `sample_play`.
sample_voice sample_play_vol(sample* s, int volume, intptr_t mode);
sample_voice sample_play_pan(sample* s, int volume, int pan, intptr_t mode);

// Stops a voice (null: the first); duplicates are dropped.
void sample_stop(sample* s, sample_voice voice);
// 1 while that voice (null: the first) plays; 0 for an empty sample or a
// voice that is not the sample's.
int sample_playing(const sample* s, sample_voice voice);
