// Records the samples the world plays while it lives (bound as the world's
// sample player).
#pragma once

#include "world/samples.h"

#include <vector>

namespace kit {

struct played_sample {
  int slot;
  int volume;   // world::sample_full_volume for play_sample
  bool operator==(const played_sample&) const = default;
};

class sample_recorder {
 public:
  sample_recorder();
  ~sample_recorder();
  sample_recorder(const sample_recorder&) = delete;
  sample_recorder& operator=(const sample_recorder&) = delete;

  const std::vector<played_sample>& played() const { return played_; }
  int count(int slot) const;
  void clear() { played_.clear(); }

 private:
  static void play(void* self, int slot, int volume);

  std::vector<played_sample> played_;
  world::sample_player player_;
  const world::sample_player* before_;
};

}  // namespace kit
