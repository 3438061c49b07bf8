/*
 * Forwards each call to the bound player's callbacks, handing back its `self`; an absent callback
 * makes the call do nothing. Only the pointer is kept, so the player must outlive its binding.
 */
#include "world/samples.h"

namespace world {
namespace {

const sample_player* bound = nullptr;

void play_at(int slot, int volume) {
  if (bound && bound->play) bound->play(bound->self, slot, volume);
}

}  // namespace

const sample_player* bind_sample_player(const sample_player* player) {
  const sample_player* before = bound;
  bound = player;
  return before;
}

void play_sample(int slot) { play_at(slot, sample_full_volume); }
void play_sample_vol(int slot, int volume) { play_at(slot, volume); }

bool sample_playing(int slot) { return bound && bound->playing && bound->playing(bound->self, slot); }

void stop_sample(int slot) {
  if (bound && bound->stop) bound->stop(bound->self, slot);
}

}  // namespace world
