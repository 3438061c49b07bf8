// A text shown over the level area (level captions, the session's messages):
// rendered into a mask of its own, shown at fixed screen coordinates above
// everything else for a while, then rising off the top of the screen ever
// faster. Unlike the other level objects it owns its mask and sprite, and
// its destructor gives them back while it still shows them.
#pragma once

#include "world/game_object.h"
#include "world/text_scene.h"

#include <cstdint>

namespace world {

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
