// Level samples, played by slot number (the zone's `sample_slots`). The
// session binds the platform's sample player; unbound, nothing plays.
#pragma once

namespace world {

enum sample_slot : int {
  sample_door = 0, sample_dugh, sample_lift0, sample_lift1, sample_lift2, sample_cink1,
  sample_cink2, sample_oing, sample_key, sample_rails, sample_bonus0, sample_gate,
  sample_manout, sample_charm, sample_movecell, sample_bbfall, sample_ugfall, sample_beat,
  sample_tear, sample_die_trd, sample_fire, sample_fall_dth, sample_lever1, sample_hole,
  sample_sphere, sample_sphere1, sample_sphere2, sample_die_fly, sample_die_sph,
  sample_die_bld, sample_teleport, sample_start, sample_flwrdie, sample_ice_br,
  sample_bridge, sample_h_enter, sample_h_leave, sample_mbox_get, sample_mbox_use,
  sample_ripple1, sample_ripple2, sample_storm, sample_gh_death, sample_baloon,
  sample_slot_count
};

// Full volume for `play` (the platform's own scale is 0-64 at the game's calls).
constexpr int sample_full_volume = -1;

struct sample_player {
  void* self = nullptr;
  // Plays `slot` on a free or new voice at `volume` (sample_full_volume: as loaded).
  void (*play)(void* self, int slot, int volume) = nullptr;
  // Whether a voice plays `slot`; stops its first voice (optional).
  bool (*playing)(void* self, int slot) = nullptr;
  void (*stop)(void* self, int slot) = nullptr;
};

const sample_player* bind_sample_player(const sample_player* player);

void play_sample(int slot);
void play_sample_vol(int slot, int volume);
// False and nothing while the player cannot tell or stop voices.
bool sample_playing(int slot);
void stop_sample(int slot);

}  // namespace world
