// A text shown over the level area (level captions, the session's messages):
// rendered into a mask of its own, shown at fixed screen coordinates above
// everything else for a while, then rising off the top of the screen ever
// faster. Unlike the other level objects it owns its mask and sprite, and
// its destructor gives them back while it still shows them.
#pragma once

#include "world/game_object.h"

#include <cstdint>

namespace world {

struct text_mask_metrics {
  int height = 0;
  int hot_y = 0;
};

// The free masks of level_scene that texts are rendered into. The zone
// session binds the platform's; tests bind their own.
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

// Binds the text scene (null: none; using it is then fatal) and answers the
// one bound before.
const text_scene* bind_text_scene(const text_scene* scene);

// The object's states.
constexpr uint8_t text_rising = 1;
constexpr uint8_t text_showing = 20;
// msg_query 0 asks whether the text is rising.
constexpr intptr_t query_rising = 0;

class text_object : public game_object {
 public:
  // Shown at once with the mask's hot spot at (screen_x, screen_y) for
  // `show_time` ticks; the creator enters it in object_table.
  text_object(int screen_x, int screen_y, const char* text, int32_t show_time, int32_t scale);
  ~text_object() override;
  void update() override;
  intptr_t message(uint8_t type, intptr_t arg) override;

 private:
  void rise();
  void release();
};

}  // namespace world
