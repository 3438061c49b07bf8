// The sprite scene of the level area (`level_scene`) as the level objects see
// it: take a slot, read and write its record, free it. The zone session binds
// the platform's `i_session` here; tests bind a headless scene.
#pragma once

#include <cstdint>

namespace world {

// One sprite record. `flags` holds the platform's bits (policy::sprite_flags).
struct sprite_record {
  int16_t x = 0, y = 0, z = 0;
  uint16_t mask = 0;
  int32_t user = 0;
  uint8_t drawer = 0;   // drawing slot; 0 is the plain mask draw
  uint8_t flags = 0;
};

// The drawing routines the world installs on sprites.
enum class drawer_kind : uint8_t { pal_remap, light_remap, pal_glass, fog_glass, pipe_remap };

struct sprite_scene {
  void* self = nullptr;
  // `i_session::geti`: a free slot, already marked allocated; no free slot is fatal.
  int (*geti)(void* self) = nullptr;
  // `i_session::freei`.
  void (*freei)(void* self, int slot) = nullptr;
  sprite_record (*get)(void* self, int slot) = nullptr;
  void (*put)(void* self, int slot, const sprite_record& record) = nullptr;
  // First mask of a group of the attached sprite set.
  int (*group_first)(void* self, int group) = nullptr;
  // `register_drawer`: answers the drawing slot, or 0 when none is free.
  int (*register_drawer)(void* self, drawer_kind kind) = nullptr;
};

// Binds the scene the world draws through (null: none; every sprite
// operation is then fatal) and answers the one bound before.
const sprite_scene* bind_level_scene(const sprite_scene* scene);

int scene_geti();
void scene_freei(int slot);
sprite_record scene_get(int slot);
void scene_put(int slot, const sprite_record& record);
int scene_group_first(int group);
int scene_register_drawer(drawer_kind kind);
// The drawing slot of a routine without which the sprite shows wrong colours
// (the pipes' liquid): a scene with no free slot for it ends the level.
int scene_required_drawer(drawer_kind kind);

}  // namespace world
