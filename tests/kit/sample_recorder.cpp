/*
 * Binds a player that appends each slot and volume to a list, and rebinds the previous player on
 * destruction.
 */
#include "tests/kit/sample_recorder.h"

namespace kit {

sample_recorder::sample_recorder() : player_{this, play}, before_(world::bind_sample_player(&player_)) {}
sample_recorder::~sample_recorder() { world::bind_sample_player(before_); }

int sample_recorder::count(int slot) const {
  int n = 0;
  // The comparison adds 1 per match, whatever the volume.
  for (const played_sample& p : played_) n += p.slot == slot;
  return n;
}

void sample_recorder::play(void* self, int slot, int volume) {
  static_cast<sample_recorder*>(self)->played_.push_back({slot, volume});
}

}  // namespace kit
