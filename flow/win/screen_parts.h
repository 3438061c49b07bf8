// The Windows library's objects behind the screens' (flow/screen_library.h),
// for the other Windows files and for tests.
#pragma once

#include "flow/screen_library.h"
#include "winlib/i_session.h"
#include "winlib/spriteset.h"

namespace flow::policy {

winlib::spriteset& library_set(sprite_set* s);
// The screens' one sprite scene.
winlib::i_session& screen_scene();

}  // namespace flow::policy
