/*
 * Passes sprite operations to the bound scene's callbacks, all of them through scene(), which
 * checks the binding but not the single callbacks. The scene is held by pointer and must outlive
 * its binding.
 */
#include "world/scene.h"

#include "world/fatal.h"

namespace world {
namespace {

const sprite_scene* bound = nullptr;

const sprite_scene& scene() {
  // Relies on fatal not returning, as the next line dereferences `bound`.
  if (!bound) fatal("level scene used before it was bound");
  return *bound;
}

}  // namespace

const sprite_scene* bind_level_scene(const sprite_scene* scene) {
  const sprite_scene* before = bound;
  bound = scene;
  return before;
}

int scene_geti() { return scene().geti(scene().self); }
void scene_freei(int slot) { scene().freei(scene().self, slot); }
sprite_record scene_get(int slot) { return scene().get(scene().self, slot); }
void scene_put(int slot, const sprite_record& record) { scene().put(scene().self, slot, record); }
int scene_group_first(int group) { return scene().group_first(scene().self, group); }
int scene_register_drawer(drawer_kind kind) { return scene().register_drawer(scene().self, kind); }

int scene_required_drawer(drawer_kind kind) {
  // The plain call hands a 0 back to its caller; here it is fatal.
  const int slot = scene_register_drawer(kind);
  if (slot == 0) fatal("register_drawer - unable to register drawing routine");
  return slot;
}

}  // namespace world
