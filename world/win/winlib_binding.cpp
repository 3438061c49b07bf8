/*
 * Adapts the Windows library's sprite scene and sample slots to the function tables the world
 * calls. Each bind function fills a table with its binding's address and the local functions, then
 * hands it over. The functions get that address back as `self` and cast it to reach the scene or
 * the slots.
 */
#include "world/win/winlib_binding.h"

namespace world::win {
namespace {

winlib::i_session& scene_of(void* self) { return *static_cast<scene_binding*>(self)->scene; }

int geti(void* self) { return winlib::i_session::geti(scene_of(self)); }
void freei(void* self, int slot) { winlib::i_session::freei(scene_of(self), slot); }

// Slots outside the scene's array read as an empty record and ignore writes:
// the level objects only hold slots that geti gave them.
winlib::i_sprite* record(void* self, int slot) {
  winlib::i_session& s = scene_of(self);
  return s.sprites && slot >= 0 && uint32_t(slot) < s.capacity ? &s.sprites[slot] : nullptr;
}

sprite_record get(void* self, int slot) {
  const winlib::i_sprite* p = record(self, slot);
  if (!p) return {};
  return {p->x, p->y, p->z, p->mask, p->user, p->drawer, p->flags};
}

void put(void* self, int slot, const sprite_record& r) {
  if (winlib::i_sprite* p = record(self, slot)) *p = {r.x, r.y, r.z, r.mask, r.user, r.drawer, r.flags};
}

int group_first(void* self, int group) {
  winlib::i_session& s = scene_of(self);
  // Without a group array, or for a number outside it such as group_count itself, the answer is 0.
  return s.groups && group >= 0 && group < s.group_count ? s.groups[group] : 0;
}

int register_drawer(void* self, drawer_kind kind) {
  // The drawer number comes back in a sprite record, so a throwaway one receives it; a null
  // routine or a failed registration gives 0.
  winlib::i_sprite probe;
  winlib::drawer_fn routine = static_cast<scene_binding*>(self)->routines[int(kind)];
  return routine && winlib::register_drawer(probe, routine) ? probe.drawer : 0;
}

// The slot's sample, or null outside the slots.
sample* slot_sample(void* self, int slot) {
  auto& b = *static_cast<sample_binding*>(self);
  return slot >= 0 && slot < b.count ? &b.slots[slot] : nullptr;
}

void play(void* self, int slot, int volume) {
  sample* s = slot_sample(self, slot);
  if (!s) return;
  if (volume == sample_full_volume) sample_play(s, sample_new_voice);
  else sample_play_vol(s, volume, sample_new_voice);
}

// Both ask about the slot's first voice.
bool playing(void* self, int slot) {
  const sample* s = slot_sample(self, slot);
  return s && ::sample_playing(s, nullptr);
}

void stop(void* self, int slot) {
  if (sample* s = slot_sample(self, slot)) sample_stop(s, nullptr);
}

}  // namespace

void bind_winlib_scene(scene_binding& b) {
  // The initialiser is positional, so its order must follow sprite_scene's members. The table
  // holds b's own address: a copy of `b` would still work on the original.
  b.ops = {&b, geti, freei, get, put, group_first, register_drawer};
  bind_level_scene(&b.ops);
}

void bind_winlib_samples(sample_binding& b) {
  b.player = {&b, play, playing, stop};
  bind_sample_player(&b.player);
}

}  // namespace world::win
