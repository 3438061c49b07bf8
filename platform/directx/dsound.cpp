/*
 * Implements DirectSound objects and buffers over one software mixer fed by the host's audio
 * callback. Creating an object opens the output if it is closed; audio_pull then mixes the live
 * secondary buffers into a float work area, converts the sum to device samples and so moves the
 * play positions. An IDirectSoundBuffer is a thin handle on a buffer_state shared with the live
 * list, so its methods steer playback by editing that state under the mixer's lock. The primary
 * buffer is not in the list: it stands for the output format, and changing that format reopens the
 * output. Releasing the last object closes it.
 */
#include "platform/directx/dsound.h"

#include <algorithm>
#include <mutex>

#include "platform/directx/dsound_mix.h"
#include "platform/host/host.h"

namespace dsound {

using detail::buffer_state;

namespace {

HRESULT fault(const char* point) { return static_cast<HRESULT>(host::fault_check(point)); }

// The output and every secondary buffer. One lock guards it all; the audio
// callback takes it too. Host audio is opened and closed outside the lock,
// since closing waits for a running callback.
struct mixer {
  std::mutex m;
  // An entry is added once its state is fully set up and removed by the buffer's final Release.
  std::vector<std::shared_ptr<buffer_state>> live;   // secondary buffers
  // The format the host granted, which may differ from the one asked for.
  host::audio_format device;
  // Running total that is not reset when the output reopens; the primary buffer's cursors derive
  // from it.
  uint64_t frames_out = 0;
  // Living IDirectSound objects; the output closes when this returns to zero.
  int objects = 0;
  // Kept between callbacks so that its memory is reused.
  std::vector<float> work;
};

// Never destroyed: clean-ups at program exit may still release buffers.
mixer& mx() {
  static mixer* m = new mixer;
  return *m;
}

void audio_pull(uint8_t* out, int bytes) {
  mixer& m = mx();
  std::lock_guard lock(m.m);
  const int sample_bytes = m.device.format == host::sample_format::s16 ? 2 : 1;
  // For 16-bit stereo, 2048 bytes make 1024 samples, or 512 frames.
  const int samples = bytes / sample_bytes;
  const int frames = samples / m.device.channels;
  // Must start at zero because mix_buffer adds to what is there.
  m.work.assign(size_t(samples), 0.0f);
  for (auto& b : m.live) detail::mix_buffer(*b, m.device, m.work.data(), frames);
  platform::mix::write_output(m.work.data(), samples, m.device.format, out);
  m.frames_out += uint64_t(frames);
}

host::audio_format default_format() {
  host::audio_format s;
  s.rate = 22050;
  s.channels = 2;
  s.format = host::sample_format::s16;
  s.buffer_frames = 512;
  return s;
}

// Must be called without the lock, which it takes itself once the host has opened. On failure the
// recorded device format stays as it was.
bool open_output(const host::audio_format& want) {
  host::audio_format got;
  if (!host::audio_open(want, audio_pull, &got)) return false;
  std::lock_guard lock(mx().m);
  mx().device = got;
  return true;
}

bool valid_pcm(const WAVEFORMATEX& f) {
  // The block size must agree with the other fields: 16-bit stereo needs nBlockAlign 4.
  // nAvgBytesPerSec is not checked.
  return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
         f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 && f.nSamplesPerSec >= DSBFREQUENCY_MIN &&
         f.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

DWORD byte_position(const buffer_state& b) {
  // The position is a frame number in 32.32 fixed point. Dropping the fraction keeps the cursor on
  // a frame boundary: frame 5.5 with 4-byte frames gives byte 20.
  return DWORD(b.position >> 32) * b.format.nBlockAlign;
}

// Bytes a little ahead of the play cursor (10 ms of data) while playing.
DWORD write_lead(const buffer_state& b) {
  if (!b.playing) return 0;
  // Follows the current play frequency, not the data's own rate: at 22050 Hz with 4-byte frames
  // the lead is 220 frames, or 880 bytes.
  return std::max<DWORD>(1, b.frequency / 100) * b.format.nBlockAlign;
}

template <typename T>
HRESULT read_field(const buffer_state& b, T buffer_state::*field, T* out) {
  if (!out) return DSERR_INVALIDPARAM;
  std::lock_guard lock(mx().m);
  *out = b.*field;
  return DS_OK;
}

// Volume or pan: needs its control, stays within its range, moves the gains.
HRESULT set_gain_field(buffer_state& b, LONG buffer_state::*field, LONG value, DWORD control,
                       LONG low, LONG high) {
  // caps can be read without the lock because it is not changed after the buffer is created.
  if (!(b.caps & control)) return DSERR_CONTROLUNAVAIL;
  if (value < low || value > high) return DSERR_INVALIDPARAM;
  std::lock_guard lock(mx().m);
  b.*field = value;
  // Done under the same lock, so the callback can't mix with a new setting and old gains.
  detail::update_gains(b);
  return DS_OK;
}

}  // namespace

// ---------------------------------------------------------------- object

HRESULT DirectSoundCreate(const void*, IDirectSound** out, void* outer) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  if (HRESULT r = fault("dsound.DirectSoundCreate")) return r;
  // The output opens with the first object (or again after the host let it go).
  if (!host::audio_is_open() && !open_output(default_format())) return DSERR_NODRIVER;
  std::lock_guard lock(mx().m);
  // Counted only once the output is open, so a failed creation leaves the count unchanged.
  ++mx().objects;
  *out = new IDirectSound;
  return DS_OK;
}

HRESULT IDirectSound::SetCooperativeLevel(HWND, DWORD new_level) {
  if (HRESULT r = fault("dsound.SetCooperativeLevel")) return r;
  // Level 0 is refused here and so keeps meaning "not set yet", which CreateSoundBuffer turns
  // down.
  if (new_level < DSSCL_NORMAL || new_level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
  level = new_level;
  return DS_OK;
}

HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out,
                                        void* outer) {
  if (!desc || !out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  if (level == 0) return DSERR_PRIOLEVELNEEDED;
  if (HRESULT r = fault("dsound.CreateSoundBuffer")) return r;
  if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
    if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    // Each object has at most one primary buffer; later requests get the same one with another
    // reference.
    if (!primary) {
      primary = new IDirectSoundBuffer;
      primary->state = std::make_shared<buffer_state>();
      primary->state->primary = true;
      primary->state->caps = desc->dwFlags;
      // The second reference keeps the primary alive after the caller lets go, until
      // IDirectSound::Release drops it.
      primary->state->refs = 2;   // the caller's and the object's own
      std::lock_guard lock(mx().m);
      // The format reported is that of the output as opened. The state has no sample data and does
      // not join the live list.
      const host::audio_format& s = mx().device;
      WAVEFORMATEX& f = primary->state->format;
      f.wFormatTag = WAVE_FORMAT_PCM;
      f.nChannels = WORD(s.channels);
      f.nSamplesPerSec = DWORD(s.rate);
      f.wBitsPerSample = s.format == host::sample_format::s16 ? 16 : 8;
      f.nBlockAlign = WORD(f.nChannels * f.wBitsPerSample / 8);
      f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    } else {
      primary->AddRef();
    }
    *out = primary;
    return DS_OK;
  }
  if (!desc->lpwfxFormat || !valid_pcm(*desc->lpwfxFormat)) return DSERR_BADFORMAT;
  const WAVEFORMATEX& f = *desc->lpwfxFormat;
  // The size must be a whole number of frames: 1002 bytes of 16-bit stereo leave 2 over and are
  // refused.
  if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX ||
      desc->dwBufferBytes % f.nBlockAlign != 0)
    return DSERR_INVALIDPARAM;
  auto b = std::make_shared<buffer_state>();
  b->caps = desc->dwFlags;
  // Copied, so the caller's description need not outlive the call.
  b->format = f;
  b->format.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  b->format.cbSize = 0;
  // Starts as silence, which is 0x80 for unsigned 8-bit samples and 0 for signed 16-bit ones.
  b->data = std::make_shared<std::vector<uint8_t>>(desc->dwBufferBytes,
                                                   f.wBitsPerSample == 8 ? 0x80 : 0x00);
  b->frames = desc->dwBufferBytes / f.nBlockAlign;
  b->frequency = f.nSamplesPerSec;
  detail::update_gains(*b);
  *out = new IDirectSoundBuffer;
  (*out)->state = b;
  // Until it joins the list the callback can't see the state, so the set-up above needs no lock.
  std::lock_guard lock(mx().m);
  mx().live.push_back(std::move(b));
  return DS_OK;
}

HRESULT IDirectSound::DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** out) {
  if (!original || !out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  // A primary buffer has no sample data to share.
  if (original->state->primary) return DSERR_INVALIDCALL;
  if (HRESULT r = fault("dsound.DuplicateSoundBuffer")) return r;
  auto b = std::make_shared<buffer_state>();
  // Taken before the original is read, since another thread may be changing its volume, pan or
  // frequency.
  std::lock_guard lock(mx().m);
  const buffer_state& o = *original->state;
  b->caps = o.caps;
  b->format = o.format;
  // Shares the samples instead of copying them: data written through either buffer is heard in
  // both, and the memory lasts until the last holder is gone.
  b->data = o.data;
  b->frames = o.frames;
  b->frequency = o.frequency;
  b->volume = o.volume;
  b->pan = o.pan;
  detail::update_gains(*b);
  *out = new IDirectSoundBuffer;
  (*out)->state = b;
  mx().live.push_back(std::move(b));
  return DS_OK;
}

ULONG IDirectSound::AddRef() { return ++refs; }

ULONG IDirectSound::Release() {
  if (--refs > 0) return refs;
  // Gives up only the object's own reference; a caller still holding the primary keeps it.
  if (primary) primary->Release();
  bool last;
  {
    std::lock_guard lock(mx().m);
    // The decision is made under the lock but the close comes after it: closing waits for a
    // running callback, and that callback may be waiting for this lock.
    last = --mx().objects == 0;
  }
  if (last) host::audio_close();
  delete this;
  return 0;
}

// ---------------------------------------------------------------- buffers

HRESULT IDirectSoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write) {
  std::lock_guard lock(mx().m);
  const buffer_state& b = *state;
  DWORD p, w;
  if (b.primary) {
    // The primary is treated as a ring one second long. At 22050 Hz with 4-byte frames the size is
    // 88200, so after 33075 frames the cursor is 132300 % 88200 = 44100.
    const DWORD size = b.format.nAvgBytesPerSec;   // one second of output
    p = DWORD(mx().frames_out * b.format.nBlockAlign % size);
    w = (p + b.format.nAvgBytesPerSec / 100) % size;
  } else {
    const DWORD size = b.frames * b.format.nBlockAlign;
    p = byte_position(b);
    w = (p + write_lead(b)) % size;
  }
  // Either pointer may be null when the caller wants only one cursor.
  if (play) *play = p;
  if (write) *write = w;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD position) {
  std::lock_guard lock(mx().m);
  buffer_state& b = *state;
  if (b.primary) return DSERR_INVALIDCALL;
  if (position >= b.frames * b.format.nBlockAlign) return DSERR_INVALIDPARAM;
  // Rounds down to a whole frame and clears the fraction: byte 10 with 4-byte frames becomes frame
  // 2.
  b.position = uint64_t(position / b.format.nBlockAlign) << 32;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(DWORD* status) {
  if (!status) return DSERR_INVALIDPARAM;
  std::lock_guard lock(mx().m);
  const buffer_state& b = *state;
  *status = 0;
  // Play and Stop don't affect the output itself, so the primary reports a running loop whatever
  // was called.
  if (b.primary) {
    *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
    return DS_OK;
  }
  if (b.lost) *status |= DSBSTATUS_BUFFERLOST;
  if (b.playing) *status |= DSBSTATUS_PLAYING | (b.looping ? DSBSTATUS_LOOPING : 0);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) {
  std::lock_guard lock(mx().m);
  // Set before the checks, so a caller can pass a null format to learn the size, and still gets it
  // when its own size is too small.
  if (written) *written = sizeof(WAVEFORMATEX);
  if (!format) return written ? DS_OK : DSERR_INVALIDPARAM;
  if (size < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
  *format = state->format;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFormat(const WAVEFORMATEX* format) {
  if (!format) return DSERR_INVALIDPARAM;
  if (!state->primary) return DSERR_INVALIDCALL;
  if (HRESULT r = fault("dsound.SetFormat")) return r;
  if (!valid_pcm(*format)) return DSERR_BADFORMAT;
  // The defaults supply the block length, which a WAVEFORMATEX does not carry.
  host::audio_format want = default_format();
  want.rate = int(format->nSamplesPerSec);
  want.channels = format->nChannels;
  want.format = format->wBitsPerSample == 16 ? host::sample_format::s16 : host::sample_format::u8;
  host::audio_format old;
  {
    std::lock_guard lock(mx().m);
    old = mx().device;
    // An output already running in this format is left alone, which avoids an interruption. The
    // scope ends the lock before the close below.
    if (old.rate == want.rate && old.channels == want.channels && old.format == want.format) {
      state->format = *format;
      return DS_OK;
    }
  }
  host::audio_close();
  if (!open_output(want)) {
    // Tries to bring the previous output back; the buffer's format has not been touched yet, so it
    // still describes that one.
    open_output(old);
    return DSERR_GENERIC;
  }
  std::lock_guard lock(mx().m);
  // Records the format asked for, while the mixer's device field holds what the host granted.
  // Secondary buffers need no update, as each pull resamples them to the device format.
  state->format = *format;
  state->format.nAvgBytesPerSec = format->nSamplesPerSec * format->nBlockAlign;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* volume) { return read_field(*state, &buffer_state::volume, volume); }

HRESULT IDirectSoundBuffer::SetVolume(LONG volume) {
  return set_gain_field(*state, &buffer_state::volume, volume, DSBCAPS_CTRLVOLUME, DSBVOLUME_MIN,
                        DSBVOLUME_MAX);
}

HRESULT IDirectSoundBuffer::GetPan(LONG* pan) { return read_field(*state, &buffer_state::pan, pan); }

HRESULT IDirectSoundBuffer::SetPan(LONG pan) {
  return set_gain_field(*state, &buffer_state::pan, pan, DSBCAPS_CTRLPAN, DSBPAN_LEFT, DSBPAN_RIGHT);
}

HRESULT IDirectSoundBuffer::GetFrequency(DWORD* frequency) { return read_field(*state, &buffer_state::frequency, frequency); }

HRESULT IDirectSoundBuffer::SetFrequency(DWORD frequency) {
  if (state->primary || !(state->caps & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  // Resolved before the range check, which would refuse 0. GetFrequency then reports the real
  // rate.
  if (frequency == DSBFREQUENCY_ORIGINAL) frequency = state->format.nSamplesPerSec;
  if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  std::lock_guard lock(mx().m);
  state->frequency = frequency;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1,
                                 void** part2, DWORD* bytes2, DWORD flags) {
  if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
  *part1 = nullptr;
  *bytes1 = 0;
  if (part2) *part2 = nullptr;
  if (bytes2) *bytes2 = 0;
  if (state->primary) return DSERR_INVALIDCALL;
  std::lock_guard lock(mx().m);
  buffer_state& b = *state;
  // An injected DSERR_BUFFERLOST also marks the buffer lost, so later calls to Lock and Play keep
  // failing until Restore.
  if (HRESULT r = fault("dsound.Lock")) {
    if (r == DSERR_BUFFERLOST) {
      b.lost = true;
      b.playing = false;
    }
    return r;
  }
  if (b.lost) return DSERR_BUFFERLOST;
  const DWORD size = b.frames * b.format.nBlockAlign;
  // Replaces both offset and length and wins if both flags are given; the write cursor flag
  // replaces only the offset.
  if (flags & DSBLOCK_ENTIREBUFFER) {
    offset = 0;
    bytes = size;
  } else if (flags & DSBLOCK_FROMWRITECURSOR) {
    offset = (byte_position(b) + write_lead(b)) % size;
  }
  if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  // With a size of 1000, an offset of 900 and 300 bytes asked for, the first part is 100 bytes and
  // the second is 200 from the start.
  const DWORD first = std::min(bytes, size - offset);
  // A region that wraps is refused if the caller gave nowhere to report its second part.
  if (first < bytes && !(part2 && bytes2)) return DSERR_INVALIDPARAM;
  *part1 = b.data->data() + offset;
  *bytes1 = first;
  if (first < bytes) {
    *part2 = b.data->data();
    *bytes2 = bytes - first;
  }
  return DS_OK;
}

// Nothing is committed here, because Lock's pointers lead straight into the data the mixer reads.
// It only checks that each non-null part lies within that data, and a primary buffer, having none,
// is refused.
HRESULT IDirectSoundBuffer::Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) {
  std::lock_guard lock(mx().m);
  const uint8_t* begin = state->data ? state->data->data() : nullptr;
  const uint8_t* end = begin ? begin + state->data->size() : nullptr;
  auto inside = [&](void* p, DWORD n) {
    const uint8_t* q = static_cast<const uint8_t*>(p);
    return !p || (q >= begin && q + n <= end);
  };
  if (!begin || !inside(part1, bytes1) || !inside(part2, bytes2)) return DSERR_INVALIDPARAM;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD, DWORD, DWORD flags) {
  if (state->primary) {
    // The output runs for as long as DirectSound is open; only a looping
    // play is valid on it.
    return (flags & DSBPLAY_LOOPING) ? DS_OK : DSERR_INVALIDPARAM;
  }
  if (HRESULT r = fault("dsound.Play")) return r;
  std::lock_guard lock(mx().m);
  buffer_state& b = *state;
  if (b.lost) return DSERR_BUFFERLOST;
  // The position is left alone, so playback goes on from where it stood; on a buffer already
  // playing only the looping mode can change.
  b.playing = true;
  b.looping = (flags & DSBPLAY_LOOPING) != 0;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop() {
  std::lock_guard lock(mx().m);
  // Keeps the position, so a later Play resumes there.
  state->playing = false;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Restore() {
  std::lock_guard lock(mx().m);
  // Only the mark is cleared: the samples are still there, and the buffer stays stopped until
  // Play.
  state->lost = false;
  return DS_OK;
}

ULONG IDirectSoundBuffer::AddRef() {
  std::lock_guard lock(mx().m);
  return ++state->refs;
}

ULONG IDirectSoundBuffer::Release() {
  {
    std::lock_guard lock(mx().m);
    if (--state->refs > 0) return state->refs;
    auto& live = mx().live;
    // Removed under the lock, so the callback can't be mixing this state when the handle goes. A
    // primary is not in the list and nothing is erased. Sample data shared with a duplicate
    // survives.
    live.erase(std::remove(live.begin(), live.end(), state), live.end());
  }
  delete this;
  return 0;
}

// ---------------------------------------------------------------- tests

namespace test {

void lose_buffers() {
  std::lock_guard lock(mx().m);
  // The list holds secondary buffers only, so the primary is not marked.
  for (auto& b : mx().live) {
    b->lost = true;
    b->playing = false;
  }
}

int live_buffers() {
  std::lock_guard lock(mx().m);
  return int(mx().live.size());
}

}  // namespace test

}  // namespace dsound
