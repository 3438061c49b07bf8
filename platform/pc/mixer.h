// The one host audio stream of the PC's sound devices. Each device owns a
// channel and pushes what it plays, at its own rate, as the machine's clock
// passes; the mixer resamples every channel to the host's rate, sums them
// and keeps the result for the host's audio callback (16-bit stereo), which
// takes it under the host's audio lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/common/mix.h"

namespace pc {

class mixer {
 public:
  static constexpr int output_rate = 44100;

  class channel {
   public:
    // What the device plays: frames of 1 or 2 channels, 8-bit unsigned or
    // 16-bit signed, at `rate` frames a second.
    void set_format(int rate, const platform::mix::pcm_layout& layout);
    int rate() const { return rate_; }
    void push(const uint8_t* frames, size_t count);

   private:
    friend class mixer;
    channel();
    int rate_ = 22050;
    platform::mix::pcm_layout layout_{1, 8};
    std::vector<float> frames_;   // stereo pairs not yet resampled
    size_t first_ = 0;            // the pair the position counts from
    uint64_t position_ = 0;       // 32.32, in pairs from `first_`
  };

  mixer();
  ~mixer();
  mixer(const mixer&) = delete;
  mixer& operator=(const mixer&) = delete;

  channel& add_channel();

  // Starts the output's time at `ns`; opens the host audio stream when
  // `to_host` (the samples are still made when it cannot open). The stream
  // starts `lead_frames` of silence ahead, so that the host's pulls never
  // overtake what the devices have made.
  void start(uint64_t ns, bool to_host, int lead_frames);
  void stop();
  bool host_open() const { return host_open_; }

  // Resamples and sums everything up to `ns` into the stream.
  void render_until(uint64_t ns);
  uint64_t rendered_frames() const { return rendered_; }

 private:
  void fill(uint8_t* out, size_t frames);   // the host's callback, audio lock held
  void append(const float* mix, size_t frames);

  std::vector<std::unique_ptr<channel>> channels_;
  uint64_t start_ns_ = 0;
  uint64_t rendered_ = 0;
  bool started_ = false;
  bool host_open_ = false;
  std::vector<float> work_;
  std::vector<uint8_t> out_;
  // The stream for the host: a ring of 16-bit stereo frames.
  std::vector<uint8_t> ring_;
  size_t ring_read_ = 0, ring_count_ = 0;
};

}  // namespace pc
