#include "world/policy.h"
#include "world/win/text_sprite.h"

namespace world::policy {

// The fonts belong to the zone session, which loads and frees them.
void reset_build_state() { win::caption_fonts = win::caption_fonts_t(); }

}  // namespace world::policy
