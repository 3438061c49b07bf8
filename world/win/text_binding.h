// The Windows build's text scene: the free masks of the level area's
// `i_session`, rendered with `text_sprite` in the caption font "f7s.spr".
#pragma once

#include "winlib/i_session.h"
#include "world/text_object.h"

namespace world::win {

struct text_binding {
  winlib::i_session* scene = nullptr;
  text_scene ops;
};

// Binds `b.scene`'s masks as the text scene; `b` must outlive the binding.
void bind_winlib_text(text_binding& b);

}  // namespace world::win
