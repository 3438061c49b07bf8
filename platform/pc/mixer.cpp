/*
 * Resamples what the devices push and queues the sum as 16-bit stereo for the host. push converts
 * device frames to float pairs in a channel, render_until mixes all channels up to a given machine
 * time, and append stores the result in a ring that fill empties from the host's callback. The
 * ring is shared with that callback, so append takes the audio lock; the channels' own buffers are
 * not covered by it.
 */
#include "platform/pc/mixer.h"

#include <algorithm>
#include <cstring>

#include "platform/host/host.h"
#include "platform/pc/clock.h"

namespace pc {

namespace {

constexpr size_t ring_frames = mixer::output_rate;   // a second
constexpr size_t frame_bytes = 4;                    // 16-bit stereo
// Pairs a channel keeps in hand, so that interpolation always has the next
// frame even when the device's count and the output's round apart.
constexpr size_t channel_lead = 8;

struct audio_guard {
  audio_guard() { host::audio_lock(); }
  ~audio_guard() { host::audio_unlock(); }
};

}  // namespace

// Starts with channel_lead silent pairs, two floats each, as the initial reserve for
// interpolation.
mixer::channel::channel() : frames_(channel_lead * 2, 0.0f) {}

void mixer::channel::set_format(int rate, const platform::mix::pcm_layout& layout) {
  rate_ = std::max(rate, 1);
  layout_ = layout;
}

void mixer::channel::push(const uint8_t* frames, size_t count) {
  // A mono frame has only sample 0, which then serves both sides.
  const int right = layout_.channels == 2 ? 1 : 0;
  const size_t at = frames_.size();
  frames_.resize(at + count * 2);
  float* out = frames_.data() + at;
  for (size_t i = 0; i < count; ++i) {
    out[2 * i] = platform::mix::sample(frames, layout_, i, 0);
    out[2 * i + 1] = platform::mix::sample(frames, layout_, i, right);
  }
}

mixer::mixer() : ring_(ring_frames * frame_bytes, 0) {}

mixer::~mixer() { stop(); }

mixer::channel& mixer::add_channel() {
  channels_.push_back(std::unique_ptr<channel>(new channel));
  return *channels_.back();
}

void mixer::start(uint64_t ns, bool to_host, int lead_frames) {
  stop();
  start_ns_ = ns;
  rendered_ = 0;
  started_ = true;
  ring_read_ = 0;
  // The silent lead is counted as ring content before the stream opens, so the first callback
  // already finds it. It is held between zero and the ring's size.
  ring_count_ = std::min<size_t>(size_t(std::max(lead_frames, 0)), ring_frames);
  std::fill(ring_.begin(), ring_.end(), uint8_t(0));
  if (!to_host) return;
  host::audio_format want;
  want.rate = output_rate;
  want.channels = 2;
  want.format = host::sample_format::s16;
  want.buffer_frames = 1024;
  host_open_ = host::audio_open(
      want, [this](uint8_t* out, int bytes) { fill(out, size_t(bytes) / frame_bytes); }, nullptr);
}

void mixer::stop() {
  if (host_open_) host::audio_close();
  host_open_ = false;
  started_ = false;
}

void mixer::fill(uint8_t* out, size_t frames) {
  const size_t have = std::min(frames, ring_count_);
  for (size_t i = 0; i < have; ++i) {
    const size_t at = (ring_read_ + i) % ring_frames;
    std::memcpy(out + i * frame_bytes, ring_.data() + at * frame_bytes, frame_bytes);
  }
  // When the ring runs short, the rest of the host's buffer must still be written, as silence.
  std::memset(out + have * frame_bytes, 0, (frames - have) * frame_bytes);
  ring_read_ = (ring_read_ + have) % ring_frames;
  ring_count_ -= have;
}

void mixer::append(const float* mix, size_t frames) {
  out_.resize(frames * frame_bytes);
  platform::mix::write_output(mix, int(frames * 2), host::sample_format::s16, out_.data());
  audio_guard held;
  for (size_t i = 0; i < frames; ++i) {
    if (ring_count_ == ring_frames) {   // the host fell behind: the oldest goes
      ring_read_ = (ring_read_ + 1) % ring_frames;
      --ring_count_;
    }
    const size_t at = (ring_read_ + ring_count_) % ring_frames;
    std::memcpy(ring_.data() + at * frame_bytes, out_.data() + i * frame_bytes, frame_bytes);
    ++ring_count_;
  }
}

void mixer::render_until(uint64_t ns) {
  if (!started_ || ns <= start_ns_) return;
  // Counted from the start and not from the last call, so rounding does not build up: 10 ms after
  // the start 441 frames are due, less those already rendered.
  const uint64_t due = cycles_in(ns - start_ns_, output_rate);
  if (due <= rendered_) return;
  const size_t frames = size_t(due - rendered_);
  work_.assign(frames * 2, 0.0f);
  for (auto& c : channels_) {
    const uint64_t step = platform::mix::step(uint32_t(c->rate_), output_rate);
    const size_t pairs = c->frames_.size() / 2 - c->first_;
    const float* in = c->frames_.data() + c->first_ * 2;
    for (size_t i = 0; i < frames; ++i) {
      const size_t at = size_t(c->position_ >> 32);
      if (at + 1 >= pairs) break;   // the device is behind: hold until it catches up
      const float t = platform::mix::fraction(c->position_);
      work_[2 * i] += platform::mix::lerp(in[2 * at], in[2 * at + 2], t);
      work_[2 * i + 1] += platform::mix::lerp(in[2 * at + 1], in[2 * at + 3], t);
      c->position_ += step;
    }
    // Forget what the position has passed; a device that made far more
    // than the output takes is caught up with, so the delay stays short.
    const size_t passed = std::min(size_t(c->position_ >> 32), pairs);
    // With 700 pairs held and 100 passed, 600 remain, more than the 512 allowed, so the position
    // jumps to the last 8 pairs.
    if (pairs - passed > channel_lead * 64) {
      c->first_ += pairs - channel_lead;
      c->position_ = 0;
    } else {
      c->first_ += passed;
      // Only whole pairs move into first_. The fraction stays in the position, and so does any
      // step beyond the last pair, which keeps the resampling phase across calls.
      c->position_ -= uint64_t(passed) << 32;
    }
    // Erasing moves the remaining samples down, so it waits until 2048 pairs are spent.
    if (c->first_ * 2 >= 4096) {
      c->frames_.erase(c->frames_.begin(), c->frames_.begin() + ptrdiff_t(c->first_ * 2));
      c->first_ = 0;
    }
  }
  rendered_ = due;
  append(work_.data(), frames);
}

}  // namespace pc
