/*
 * Loads a WAVE file into a DirectSound buffer and plays it in several overlapping voices. The
 * first record of a sample's list holds the loaded buffer and stays until sample_free; those after
 * it are duplicates made by free_voice when the others are busy. Finished duplicates are released
 * by later calls to play or stop, so a returned voice is a handle to compare, not one to keep
 * using.
 */
#include "winlib/sample.h"

#include <algorithm>
#include <cstdio>

#include "data/arc_mmio.h"
#include "platform/win32/mmio.h"
#include "winlib/music.h"
#include "winlib/voice_driver.h"

using dsound::DS_OK;
using dsound::IDirectSoundBuffer;
using win32::DWORD;
using win32::WORD;

namespace {

// A null buffer or a failed status query counts as not playing, which makes the voice available
// for reuse or release.
bool is_playing(sample_voice b) {
  DWORD status = 0;
  return b && b->GetStatus(&status) == DS_OK &&
         (status & (dsound::DSBSTATUS_PLAYING | dsound::DSBSTATUS_LOOPING)) != 0;
}

// The caller must take the record out of the list first, since it is deleted here.
void release_voice(sample_voice_record* v) {
  v->buffer->Stop();
  v->buffer->Release();
  delete v;
}

// Unlinks and releases the duplicate `buffer`; false when it is not one.
bool drop_duplicate(sample* s, sample_voice buffer) {
  // Starting at first->next keeps the loaded buffer out of reach; the sample must have a first
  // voice. Walking the links rather than the records allows unlinking without a previous pointer.
  for (sample_voice_record** link = &s->first->next; *link; link = &(*link)->next) {
    if ((*link)->buffer != buffer) continue;
    sample_voice_record* v = *link;
    *link = v->next;
    release_voice(v);
    return true;
  }
  return false;
}

void drop_finished_duplicates(sample* s) {
  for (sample_voice_record** link = &s->first->next; *link;) {
    sample_voice_record* v = *link;
    // The link moves on only past a voice that is kept; after a removal it already points to the
    // next one.
    if (is_playing(v->buffer)) {
      link = &v->next;
    } else {
      *link = v->next;
      release_voice(v);
    }
  }
}

// A voice that is not playing, else a new duplicate while there is room.
sample_voice_record* free_voice(sample* s) {
  int count = 0;
  sample_voice_record* last = nullptr;
  for (sample_voice_record* v = s->first; v; v = v->next, ++count) {
    // An idle voice is taken before a duplicate is made. With every voice busy at the limit the
    // answer is null, and no playing sound is cut off.
    if (!is_playing(v->buffer)) return v;
    last = v;
  }
  if (count >= sample_max_voices || !direct_sound) return nullptr;
  auto* v = new sample_voice_record;
  if (direct_sound->DuplicateSoundBuffer(s->first->buffer, &v->buffer) != DS_OK) {
    delete v;
    return nullptr;
  }
  // Added at the end, so the loaded buffer remains first.
  last->next = v;
  return v;
}

// Built from single bytes, so neither alignment nor the machine's byte order matters: 22 56 (hex)
// gives 0x5622, or 22050.
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return uint32_t(le16(p)) | uint32_t(le16(p + 2)) << 16; }

// Reads the WAVE file's format and creates the buffer holding its data.
sample_voice read_wave(win32::HMMIO h) {
  using namespace win32;
  MMCKINFO riff{}, chunk{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF) != 0) return nullptr;
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  // The 14 bytes read below end with the block alignment, so a shorter chunk is refused.
  if (mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK) != 0 || chunk.cksize < 14) return nullptr;
  uint8_t fmt[14];
  if (mmioRead(h, reinterpret_cast<char*>(fmt), 14) != 14) return nullptr;
  const WORD tag = le16(fmt), channels = le16(fmt + 2), align = le16(fmt + 12);
  const DWORD rate = le32(fmt + 4);
  // PCM of one or two channels, of 8 or 16 bits a sample.
  if (tag != dsound::WAVE_FORMAT_PCM || (channels != 1 && channels != 2)) return nullptr;
  // The sample size is derived from the frame size: 4 bytes for 2 channels gives 16 bits. A frame
  // of 3 bytes for 2 channels gives 8 by integer division, and the check that follows refuses it
  // because 2 x 8 / 8 is not 3.
  const WORD bits = WORD(align / channels * 8);
  if ((bits != 8 && bits != 16) || align != channels * bits / 8) return nullptr;
  // Skips what is left of the format chunk; the search for the data goes forward from there.
  if (mmioAscend(h, &chunk, 0) != 0) return nullptr;
  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK) != 0) return nullptr;
  // Whole frames only, and no more than the file holds.
  const LONG here = mmioSeek(h, 0, SEEK_CUR), end = mmioSeek(h, 0, SEEK_END);
  if (here < 0 || end < here || mmioSeek(h, here, SEEK_SET) != here) return nullptr;
  // With 4-byte frames, a chunk of 1002 bytes gives 1000. If the file has only 900 left, size is
  // 900, which differs from 1000, and the file is refused as cut short.
  const DWORD size = std::min<DWORD>(chunk.cksize, DWORD(end - here)) / align * align;
  if (size == 0 || size != chunk.cksize - chunk.cksize % align) return nullptr;

  dsound::WAVEFORMATEX format{tag, channels, rate, rate * align, align, bits, 0};
  dsound::DSBUFFERDESC desc{sizeof(dsound::DSBUFFERDESC),
                            dsound::DSBCAPS_STATIC | dsound::DSBCAPS_CTRLFREQUENCY |
                                dsound::DSBCAPS_CTRLPAN | dsound::DSBCAPS_CTRLVOLUME,
                            size, 0, &format};
  IDirectSoundBuffer* b = nullptr;
  if (direct_sound->CreateSoundBuffer(&desc, &b, nullptr) != DS_OK) return nullptr;
  void *p1, *p2;
  DWORD n1, n2;
  HRESULT r = b->Lock(0, size, &p1, &n1, &p2, &n2, 0);
  // A lost buffer has no memory to lock until it is restored; one more attempt is made.
  if (r == dsound::DSERR_BUFFERLOST) {
    b->Restore();
    r = b->Lock(0, size, &p1, &n1, &p2, &n2, 0);
  }
  // Locking the whole buffer from offset 0 does not wrap, so the first block covers it and the
  // second needs no data.
  const bool read = r == DS_OK && mmioRead(h, static_cast<char*>(p1), LONG(n1)) == LONG(n1);
  // Unlocked even after a short read, before the buffer is released.
  if (r == DS_OK) b->Unlock(p1, n1, p2, n2);
  if (!read) {
    b->Release();
    return nullptr;
  }
  return b;
}

}  // namespace

int sample_load(sample* s, const char* name) {
  // The old sound goes first, so a failed load leaves the sample empty. `first` must be null or a
  // valid list beforehand.
  sample_free(s);
  if (!direct_sound || !name) return 0;
  win32::MMIOINFO info{};
  info.pIOProc = data::arc_mmio_proc;
  win32::HMMIO h = win32::mmioOpen(const_cast<char*>(name), &info, win32::MMIO_READ);
  if (!h) return 0;
  const sample_voice b = read_wave(h);
  // The sound data has been copied into the buffer, so the file is closed whatever the outcome.
  win32::mmioClose(h, 0);
  if (!b) return 0;
  s->first = new sample_voice_record{b, nullptr};
  s->pan = 64;
  s->volume = 64;
  return 1;
}

void sample_free(sample* s) {
  while (s->first) {
    sample_voice_record* v = s->first;
    s->first = v->next;
    release_voice(v);
  }
}

sample_voice sample_play(sample* s, intptr_t mode) {
  if (!s->first) return nullptr;
  // mode is sample_restart, sample_new_voice or a voice returned earlier. Stopping the first voice
  // makes it idle, so free_voice below picks it again.
  if (mode == sample_restart || mode == sample_mode(s->first->buffer)) {
    // A restart plays the first voice from its beginning.
    s->first->buffer->Stop();
    s->first->buffer->SetCurrentPosition(0);
  } else if (mode != sample_new_voice) {
    // The handle is only compared with the list, so one already released matches nothing and is
    // not touched.
    drop_duplicate(s, reinterpret_cast<sample_voice>(mode));
  }
  if (mode != sample_new_voice) drop_finished_duplicates(s);
  sample_voice_record* v = free_voice(s);
  if (!v) return nullptr;
  // Scales by the effects volume: 64 at an effects volume of 128 gives 8192 / 255 = 32.
  const int volume = s->volume * int(effects_get_volume()) / 255;
  // Stretches 0..128 to the table's 0..255 with 64 landing on 128; above the middle 1 is taken
  // off, so 128 gives 255 instead of 256.
  const int pan = s->pan * 2 - (s->pan * 2 > 128 ? 1 : 0);
  v->buffer->SetVolume(volume_table[std::clamp(volume, 0, 64)]);
  v->buffer->SetPan(pan_table[std::clamp(pan, 0, 255)]);
  v->buffer->Play(0, 0, 0);
  return v->buffer;
}

sample_voice sample_play_vol(sample* s, int volume, intptr_t mode) {
  // Stored in the sample, so later plain sample_play calls use it as well.
  s->volume = uint8_t(std::clamp(volume, 0, 64));
  return sample_play(s, mode);
}

sample_voice sample_play_pan(sample* s, int volume, int pan, intptr_t mode) {
  s->pan = uint8_t(std::clamp(pan, 0, 128));
  return sample_play_vol(s, volume, mode);
}

// A null voice means the first one, which is stopped but kept for the next play; a duplicate is
// released and its handle is no longer valid.
void sample_stop(sample* s, sample_voice voice) {
  if (!s->first) return;
  if (!voice || voice == s->first->buffer)
    s->first->buffer->Stop();
  else
    drop_duplicate(s, voice);
  drop_finished_duplicates(s);
}

int sample_playing(const sample* s, sample_voice voice) {
  if (!s->first) return 0;
  if (!voice) voice = s->first->buffer;
  // The voice is looked up before its status is asked, so a handle whose duplicate has been
  // released answers 0 without being used.
  for (const sample_voice_record* v = s->first; v; v = v->next)
    if (v->buffer == voice) return is_playing(voice) ? 1 : 0;
  return 0;
}
