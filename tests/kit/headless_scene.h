// A sprite scene without a screen, bound as the world's level_scene while it
// lives. It hands out slots as `i_session::geti` does (round robin from the
// last slot taken, the platform's visible-flag rule, the same fatal texts)
// and lets tests read every record.
#pragma once

#include "world/scene.h"

#include <vector>

namespace kit {

class headless_scene {
 public:
  explicit headless_scene(int capacity = 1584);
  ~headless_scene();
  headless_scene(const headless_scene&) = delete;
  headless_scene& operator=(const headless_scene&) = delete;

  const world::sprite_record& sprite(int slot) const { return sprites_.at(slot); }
  world::sprite_record& edit(int slot) { return sprites_.at(slot); }
  bool allocated(int slot) const;
  bool visible(int slot) const;
  bool has_flag(int slot, uint8_t bit) const { return (sprite(slot).flags & bit) != 0; }
  // Slots currently allocated.
  int in_use() const;
  int high_water() const { return high_water_; }

  // First mask of each group: group g starts at mask 100 g unless set here.
  void set_group_first(int group, int first);
  int group_first(int group) const;
  // The drawing slot registered for a routine, 0 when never registered.
  int drawer_slot(world::drawer_kind kind) const;

 private:
  static int geti(void* self);
  static void freei(void* self, int slot);
  static world::sprite_record get(void* self, int slot);
  static void put(void* self, int slot, const world::sprite_record& r);
  static int first(void* self, int group);
  static int drawer(void* self, world::drawer_kind kind);

  std::vector<world::sprite_record> sprites_;
  std::vector<int> group_first_;
  int drawers_[16] = {};   // drawer kind + 1 per drawing slot, 0 empty
  int last_ = -1;
  int high_water_ = 0;
  world::sprite_scene ops_;
  const world::sprite_scene* before_;
};

}  // namespace kit
