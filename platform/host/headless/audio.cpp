// The captured audio device: the callback is pulled as the virtual clock
// moves, so that after t microseconds exactly floor(t * rate / 1e6) frames
// have been asked for, never more than one buffer at a time.
#include "platform/host/headless.h"
#include "platform/host/headless/capture.h"
#include "platform/host/headless/ops.h"
#include "platform/host/headless/state.h"

#include <algorithm>
#include <cstdio>

namespace host::headless {

namespace detail {

namespace {

// Held while the callback runs; audio_lock takes it too. Recursive, since a
// thread holding it may move the clock and so pull more audio.
std::recursive_mutex callback_mutex;

// One frame is a sample for each channel: stereo s16 takes 4 bytes.
int frame_bytes(const audio_format& a) { return a.channels * (a.format == sample_format::s16 ? 2 : 1); }

// These limits also bound a pull: 65536 frames of 8 channels at 2 bytes are 1 MiB, well within the
// int the callback is given.
bool valid_format(const audio_format& a) {
  return a.rate >= 1000 && a.rate <= 192000 && a.channels >= 1 && a.channels <= 8 &&
         a.buffer_frames >= 1 && a.buffer_frames <= 65536;
}

}  // namespace

// Entered and left with `lock` held, but released around each callback, so the device may be
// closed or reopened meanwhile; the loop reads the state afresh each time.
void pull_audio(std::unique_lock<std::mutex>& lock) {
  state& s = st();
  static thread_local bool pulling = false;   // the callback itself waiting
  // A callback that moves the clock comes back here on its own thread. It returns at once, and the
  // outer loop pulls what has become due.
  if (pulling) return;
  while (s.audio.open) {
    audio_device& a = s.audio;
    // Counted from the opening, so rounding never adds up: at 22050 Hz, 10000 us make 220 frames,
    // pulled as 128 and 92 with a buffer of 128.
    uint64_t due = (s.clock - a.opened_at) * uint64_t(a.device.rate) / 1000000;
    if (due <= a.frames_pulled) return;
    uint64_t frames = std::min<uint64_t>(due - a.frames_pulled, uint64_t(a.device.buffer_frames));
    std::vector<uint8_t> buf(frames * frame_bytes(a.device));
    // A copy, because audio_close may empty the device's own while the lock is released.
    audio_callback cb = a.cb;
    uint64_t generation = a.generation;
    // Counted before unlocking, so that another thread moving the clock does not ask for the same
    // frames.
    a.frames_pulled += frames;
    lock.unlock();
    {
      // Taken only after the state's lock is released: a thread inside audio_lock may need that
      // lock, and holding both here could deadlock.
      std::lock_guard held(callback_mutex);
      pulling = true;
      cb(buf.data(), int(buf.size()));
      pulling = false;
    }
    lock.lock();
    // The generation catches a device closed and opened again during the callback, when `open`
    // alone would look unchanged; the old device's bytes are dropped.
    if (!s.audio.open || s.audio.generation != generation) return;
    s.audio.captured.insert(s.audio.captured.end(), buf.begin(), buf.end());
  }
}

namespace {

// Lowest byte first, as WAV wants: 44100 in 4 bytes is 44 AC 00 00 in hex.
void put_le(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> wav_bytes(const audio_format& a, const std::vector<uint8_t>& samples) {
  // The RIFF size is a 32-bit field holding the samples plus 36 header bytes. More than fits gives
  // an empty result, while no samples still give the 44-byte header.
  if (samples.size() > 0xFFFFFFFFu - 36) return {};
  const uint32_t bits = a.format == sample_format::s16 ? 16 : 8;
  const uint32_t align = uint32_t(a.channels) * bits / 8;
  std::vector<uint8_t> out;
  out.reserve(44 + samples.size());
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put_le(out, uint32_t(36 + samples.size()), 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put_le(out, 16, 4);
  put_le(out, 1, 2);   // PCM
  put_le(out, uint32_t(a.channels), 2);
  put_le(out, uint32_t(a.rate), 4);
  put_le(out, uint32_t(a.rate) * align, 4);
  put_le(out, align, 2);
  put_le(out, bits, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put_le(out, uint32_t(samples.size()), 4);
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

bool audio_open(const audio_format& want, audio_callback cb, audio_format* got) {
  if (!valid_format(want) || !cb) return false;
  state& s = st();
  std::lock_guard lock(s.m);
  if (s.audio.open) return false;
  audio_device& a = s.audio;
  a.open = true;
  a.device = want;
  a.cb = std::move(cb);
  // Nothing is due at the instant of opening; time before it never counts.
  a.opened_at = s.clock;
  a.frames_pulled = 0;
  a.captured.clear();
  ++a.generation;
  if (got) *got = want;
  return true;
}

// Takes no lock itself and, unlike audio_close, throws the captured bytes away without passing
// them to the capture.
void clear_audio(state& s) {
  s.audio.open = false;
  s.audio.cb = nullptr;
  s.audio.captured.clear();
  ++s.audio.generation;
}

void audio_close() {
  state& s = st();
  std::lock_guard lock(s.m);
  // Must come before the device is marked closed and its generation moves on.
  if (s.audio.open) capture_audio_closed(s.audio);
  // What was captured stays readable after the device closes.
  s.audio.open = false;
  s.audio.cb = nullptr;
  ++s.audio.generation;
}

bool audio_is_open() {
  state& s = st();
  std::lock_guard lock(s.m);
  return s.audio.open;
}

// Waits for a callback running on another thread to return, then keeps further ones out. Each lock
// needs its own unlock on the same thread.
void audio_lock() { callback_mutex.lock(); }
void audio_unlock() { callback_mutex.unlock(); }

}  // namespace detail

std::vector<uint8_t> audio_captured() {
  detail::state& s = detail::st();
  std::lock_guard lock(s.m);
  return s.audio.captured;
}

// The format outlives closing, so audio_write_wav works on a closed device.
audio_format audio_device_format() {
  detail::state& s = detail::st();
  std::lock_guard lock(s.m);
  return s.audio.device;
}

void audio_clear() {
  detail::state& s = detail::st();
  std::lock_guard lock(s.m);
  s.audio.captured.clear();
}

bool audio_write_wav(const std::string& path) {
  std::vector<uint8_t> wav = detail::wav_bytes(audio_device_format(), audio_captured());
  if (wav.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(wav.data(), 1, wav.size(), f) == wav.size();
  // fclose comes first so that the file is closed even after a short write; it also reports a
  // failure to write out buffered bytes.
  return std::fclose(f) == 0 && ok;
}

}  // namespace host::headless
