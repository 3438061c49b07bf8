// DirectSound: a software mixer on the host's audio output. Every playing
// secondary buffer is resampled to the output rate, scaled by its volume and
// pan and summed; play positions move as the host pulls audio, so they follow
// the host clock (virtual in tests). All state sits behind one lock that the
// audio callback takes too, so the main thread, a timer thread and the
// callback may use buffers at the same time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win32/types.h"

namespace dsound {

using win32::BYTE;
using win32::DWORD;
using win32::HRESULT;
using win32::HWND;
using win32::LONG;
using win32::WORD;
using ULONG = uint32_t;

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000Au);
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046u);
constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);

constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x00004000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001;

constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;

constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_CENTER = 0;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 100000;

constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

constexpr WORD WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};

struct DSBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwReserved;
  const WAVEFORMATEX* lpwfxFormat;
};

namespace detail {
struct buffer_state;
}

// A sound buffer. The primary buffer stands for the output itself; secondary
// buffers hold PCM data (8-bit unsigned or 16-bit signed, mono or stereo).
struct IDirectSoundBuffer {
  // Play cursor and write cursor in bytes. The write cursor is where data may
  // safely be written: a little ahead of the play cursor while playing.
  HRESULT GetCurrentPosition(DWORD* play, DWORD* write);
  HRESULT SetCurrentPosition(DWORD position);
  HRESULT GetStatus(DWORD* status);
  HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written);
  HRESULT SetFormat(const WAVEFORMATEX* format);   // primary buffer only
  HRESULT GetVolume(LONG* volume);
  HRESULT SetVolume(LONG volume);                  // hundredths of a dB, -10000..0
  HRESULT GetPan(LONG* pan);
  HRESULT SetPan(LONG pan);                        // -10000 left .. 10000 right
  HRESULT GetFrequency(DWORD* frequency);
  HRESULT SetFrequency(DWORD frequency);           // Hz, or 0 for the data's own rate
  // Up to two parts, the second one when the region wraps past the end.
  HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2,
               DWORD* bytes2, DWORD flags);
  HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2);
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
  HRESULT Stop();
  HRESULT Restore();
  ULONG AddRef();
  ULONG Release();

  std::shared_ptr<detail::buffer_state> state;
};

struct IDirectSound {
  HRESULT SetCooperativeLevel(HWND window, DWORD level);
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer);
  // The duplicate shares the original's data but plays on its own, stopped
  // at first, with the original's frequency, volume and pan.
  HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** out);
  ULONG AddRef();
  ULONG Release();

  ULONG refs = 1;
  DWORD level = 0;
  IDirectSoundBuffer* primary = nullptr;
};

// Opens the host's audio output (22050 Hz, 16-bit stereo until the primary
// buffer's format is set). Fault point "dsound.DirectSoundCreate".
HRESULT DirectSoundCreate(const void* guid, IDirectSound** out, void* outer);

namespace test {
// Marks every buffer lost, as when another program takes the device: they
// stop, and Lock and Play answer DSERR_BUFFERLOST until Restore.
void lose_buffers();
// Secondary buffers (duplicates included) not yet released.
int live_buffers();
}  // namespace test

}  // namespace dsound
