#include "winlib/voice_driver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/win32/mmsystem.h"
#include "winlib/app_frame.h"

using dsound::DirectSoundCreate;
using dsound::DS_OK;
using dsound::DSBUFFERDESC;
using dsound::IDirectSound;
using dsound::IDirectSoundBuffer;
using dsound::WAVEFORMATEX;
using win32::DWORD;
using win32::HRESULT;
using win32::UINT;
using win32::WORD;

dsound::IDirectSound* direct_sound = nullptr;
int16_t volume_table[65];
int16_t pan_table[256];
std::atomic<uint16_t> voice_tempo_setting{125};

namespace {

// 16384 frames: longer than the slowest tempo's period (2500 / 32 ms) plus
// the lead the stream keeps, so a late tick never laps the play cursor.
constexpr DWORD stream_frames = 16384;

IDirectSoundBuffer* primary = nullptr;
IDirectSoundBuffer* stream = nullptr;
bool sixteen = true;
DWORD frame_bytes = 4;

// Stream positions in bytes since play start: what the timer has written
// and what DirectSound has played (followed through its play cursor).
uint64_t written = 0, played = 0;
DWORD last_cursor = 0;

// The timer. Its id changes on the timer thread at tempo changes, so it is
// guarded; `halted` keeps a tick from setting a new timer after a halt.
std::mutex timer_lock;
UINT timer_id = 0;
UINT resolution = 1;
bool period_begun = false;
bool halted = true;
uint16_t tempo = 125;
std::atomic<double> period{20.0};

int32_t log_level(int x) {
  if (x <= 0) return 0;
  return int32_t(std::trunc(std::log(1024.0 * x) * 901.6844012840102));
}

// ---------------------------------------------------------------- stream

// Fills the stream from what it holds up to the lead ahead of the play
// cursor with `fill` (the mixer, or silence while paused).
void write_ahead(ULONG (*fill)(SBYTE*, ULONG)) {
  if (!stream) return;
  DWORD cursor = 0;
  if (stream->GetCurrentPosition(&cursor, nullptr) != DS_OK) return;
  const DWORD size = stream_frames * frame_bytes;
  played += (cursor + size - last_cursor) % size;
  last_cursor = cursor;
  if (written < played) written = played;   // the timer fell behind: skip ahead
  // Two periods and 50 ms more: enough until the next tick even when the
  // host takes audio in large blocks.
  const double lead_ms = 2.0 * period.load() + 50.0;
  const uint64_t lead = uint64_t(lead_ms * md_mixfreq / 1000.0) * frame_bytes;
  if (written >= played + lead) return;
  const DWORD todo = DWORD(std::min<uint64_t>(played + lead - written, size - frame_bytes));
  void *p1, *p2;
  DWORD n1, n2;
  const DWORD at = DWORD(written % size);
  HRESULT r = stream->Lock(at, todo, &p1, &n1, &p2, &n2, 0);
  if (r == dsound::DSERR_BUFFERLOST) {
    stream->Restore();
    r = stream->Lock(at, todo, &p1, &n1, &p2, &n2, 0);
  }
  if (r != DS_OK) return;
  fill(static_cast<SBYTE*>(p1), n1);
  if (p2) fill(static_cast<SBYTE*>(p2), n2);
  stream->Unlock(p1, n1, p2, n2);
  written += todo;
}

// ---------------------------------------------------------------- timer

void timer_tick(UINT, UINT, win32::DWORD_PTR, win32::DWORD_PTR, win32::DWORD_PTR);

UINT set_timer() {
  return win32::timeSetEvent(UINT(period.load()), resolution, timer_tick, 0,
                             win32::TIME_PERIODIC);
}

// On the timer thread: the library's update (under its lock) streams the
// mix; then the timer follows the tempo the player reported.
void timer_tick(UINT, UINT, win32::DWORD_PTR, win32::DWORD_PTR, win32::DWORD_PTR) {
  MikMod_Update();
  const uint16_t now = voice_tempo_setting.load();
  std::lock_guard g(timer_lock);
  if (halted || now == 0 || now == tempo) return;
  tempo = now;
  period = 125000.0 / (50.0 * now);
  if (timer_id) win32::timeKillEvent(timer_id);
  timer_id = set_timer();
  // Without a timer nothing fills the stream any more: stop it rather than
  // let it play what it holds round and round.
  if (timer_id == 0 && stream) stream->Stop();
}

void start_timer() {
  win32::TIMECAPS caps{};
  std::lock_guard g(timer_lock);
  halted = false;
  tempo = 125;
  period = 20.0;
  voice_tempo_setting = 125;
  if (win32::timeGetDevCaps(&caps, sizeof caps) != win32::TIMERR_NOERROR) return;
  resolution = std::clamp<UINT>(caps.wPeriodMin, 1, std::max<UINT>(1, caps.wPeriodMax));
  if (win32::timeBeginPeriod(resolution) != win32::TIMERR_NOERROR) return;
  period_begun = true;
  // Output starts only after a stop, which killed the timer before.
  timer_id = set_timer();
}

// ---------------------------------------------------------------- driver

void release(IDirectSoundBuffer*& b) {
  if (b) b->Release();
  b = nullptr;
}

void release_all() {
  release(stream);
  if (primary) primary->Stop();
  release(primary);
  if (direct_sound) direct_sound->Release();
  direct_sound = nullptr;
}

void ds_command_line(const CHAR*) {}

BOOL ds_is_present() {
  IDirectSound* probe = nullptr;
  if (DirectSoundCreate(nullptr, &probe, nullptr) != DS_OK) return 0;
  probe->Release();
  return 1;
}

// Fails with the library's error code `code`; the library then calls the
// driver's exit, which ends the mixer.
int init_failed(int code) {
  release_all();
  MikMod_errno = code;
  return 1;
}

int ds_init() {
  if (VC_Init()) return 1;
  sixteen = (md_mode & DMODE_16BITS) != 0;
  const WORD channels = (md_mode & DMODE_STEREO) ? 2 : 1;
  const WORD bits = sixteen ? 16 : 8;
  frame_bytes = channels * bits / 8;
  if (DirectSoundCreate(nullptr, &direct_sound, nullptr) != DS_OK)
    return init_failed(MMERR_OPENING_AUDIO);
  if (direct_sound->SetCooperativeLevel(winlib::game_window(), dsound::DSSCL_EXCLUSIVE) != DS_OK)
    return init_failed(MMERR_DS_PRIORITY);
  WAVEFORMATEX format{dsound::WAVE_FORMAT_PCM, channels, md_mixfreq, DWORD(md_mixfreq) * frame_bytes,
                      WORD(frame_bytes), bits, 0};
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), dsound::DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  if (direct_sound->CreateSoundBuffer(&desc, &primary, nullptr) != DS_OK ||
      primary->SetFormat(&format) != DS_OK || primary->Play(0, 0, dsound::DSBPLAY_LOOPING) != DS_OK)
    return init_failed(MMERR_DS_FORMAT);
  desc = {sizeof(DSBUFFERDESC), dsound::DSBCAPS_GETCURRENTPOSITION2 | dsound::DSBCAPS_GLOBALFOCUS,
          stream_frames * frame_bytes, 0, &format};
  if (direct_sound->CreateSoundBuffer(&desc, &stream, nullptr) != DS_OK)
    return init_failed(MMERR_DS_BUFFER);
  build_sound_tables();
  return 0;
}

void ds_exit() {
  voice_driver_halt();
  release_all();
  VC_Exit();
}

// The output format is fixed when the driver starts; a reset starts it anew.
int ds_reset() {
  ds_exit();
  return ds_init();
}

int ds_play_start() {
  if (VC_PlayStart()) return 1;
  void* p;
  DWORD n;
  if (stream->Lock(0, 0, &p, &n, nullptr, nullptr, dsound::DSBLOCK_ENTIREBUFFER) == DS_OK) {
    std::memset(p, sixteen ? 0 : 0x80, n);
    stream->Unlock(p, n, nullptr, 0);
  }
  stream->SetCurrentPosition(0);
  written = played = 0;
  last_cursor = 0;
  start_timer();
  write_ahead(VC_WriteBytes);
  stream->Play(0, 0, dsound::DSBPLAY_LOOPING);
  return 0;
}

void ds_play_stop() {
  voice_driver_halt();
  if (stream) stream->Stop();
  VC_PlayStop();
}

void ds_update() { write_ahead(VC_WriteBytes); }
void ds_pause() { write_ahead(VC_SilenceBytes); }

// The player's volumes are 0..256; the voices keep the 0..64 of the volume
// table, which the mixer takes at four times. Volume 0 gives the voice up:
// it stays silent until its next note, whatever volume follows. Only a real
// 0 does that: a quiet note rounds up to 1, not down to a stop.
void ds_voice_set_volume(UBYTE voice, UWORD volume) {
  if (volume == 0) {
    VC_VoiceStop(voice);
    return;
  }
  const UWORD v = std::max<UWORD>(1, UWORD((std::min<UWORD>(volume, 256) + 2) / 4));
  VC_VoiceSetVolume(voice, UWORD(v * 4));
}

// Pans are 0..255 or surround; surround plays at the centre.
void ds_voice_set_panning(UBYTE voice, ULONG pan) {
  VC_VoiceSetPanning(voice, pan == PAN_SURROUND ? PAN_CENTER : std::min<ULONG>(pan, PAN_RIGHT));
}

// A note starting beyond the sample's end plays nothing. A loop counts only
// when its end lies beyond its start (an empty loop would never advance);
// otherwise the sample plays once.
void ds_voice_play(UBYTE voice, SWORD handle, ULONG start, ULONG size, ULONG loop_start,
                   ULONG loop_end, UWORD flags) {
  if (start >= size) return;
  if (flags & SF_LOOP) {
    loop_end = std::min(loop_end, size);
    if (loop_end <= loop_start) flags &= UWORD(~SF_LOOP);
  }
  VC_VoicePlay(voice, handle, start, size, loop_start, loop_end, flags);
}

}  // namespace

MDRIVER voice_driver = {
    nullptr,
    "DirectSound",
    "DirectSound Driver v0.31",
    0,
    255,
    "directsound",
    "",
    ds_command_line,
    ds_is_present,
    VC_SampleLoad,
    VC_SampleUnload,
    VC_SampleSpace,
    VC_SampleLength,
    ds_init,
    ds_exit,
    ds_reset,
    VC_SetNumVoices,
    ds_play_start,
    ds_play_stop,
    ds_update,
    ds_pause,
    ds_voice_set_volume,
    VC_VoiceGetVolume,
    VC_VoiceSetFrequency,
    VC_VoiceGetFrequency,
    ds_voice_set_panning,
    VC_VoiceGetPanning,
    ds_voice_play,
    VC_VoiceStop,
    VC_VoiceStopped,
    VC_VoiceGetPosition,
    VC_VoiceRealVolume,
};

void build_sound_tables() {
  volume_table[0] = -10000;
  for (int v = 1; v <= 64; ++v) volume_table[v] = int16_t(log_level(v) - 10000);
  for (int i = 0; i < 256; ++i)
    pan_table[i] = int16_t(i < 128 ? log_level(64 + (i - 128) / 2) - 10000
                                   : 10000 - log_level(64 - (i - 127) / 2));
}

void voice_driver_halt() {
  UINT id;
  {
    std::lock_guard g(timer_lock);
    halted = true;
    id = timer_id;
    timer_id = 0;
  }
  if (id) win32::timeKillEvent(id);
  std::lock_guard g(timer_lock);
  if (period_begun) win32::timeEndPeriod(resolution);
  period_begun = false;
}

double voice_timer_period() { return period.load(); }

UINT voice_timer_delay() { return UINT(period.load()); }

bool voice_timer_running() {
  std::lock_guard g(timer_lock);
  return timer_id != 0;
}
