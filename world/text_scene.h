// The free masks of level_scene that level texts (text objects, score
// popups) are rendered into. The zone session binds the platform's; tests
// bind their own.
#pragma once

#include <cstdint>

namespace world {

struct text_mask_metrics {
  int height = 0;
  int hot_y = 0;
  int width = 0;
};

struct text_scene {
  void* self = nullptr;
  // `i_session::getm`: a free mask slot; none free is fatal.
  int (*getm)(void* self) = nullptr;
  // `i_session::freem`.
  void (*freem)(void* self, int mask) = nullptr;
  text_mask_metrics (*metrics)(void* self, int mask) = nullptr;
  // `text_sprite` in the level caption font at a 16.16 scale with a space
  // of `space_width` letter gaps.
  void (*render)(void* self, int mask, const char* text, int32_t scale, int space_width) = nullptr;
};

// Binds the text scene (null: none) and answers the one bound before.
const text_scene* bind_text_scene(const text_scene* scene);

// The bound scene; using it before one is bound is fatal.
const text_scene& bound_text_scene();
// The bound scene or null, for clean-ups that may run after it is gone.
const text_scene* current_text_scene();

}  // namespace world
