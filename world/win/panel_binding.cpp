#include "world/win/panel_binding.h"

#include "winlib/text.h"
#include "world/win/drawers.h"
#include "world/win/text_sprite.h"

namespace world::win {
namespace {

constexpr int panel_space_width = 4;

winlib::i_session& scene_of(void* self) { return *static_cast<panel_binding*>(self)->sprites.scene; }

int getm(void* self) { return winlib::i_session::getm(scene_of(self)); }
void freem(void* self, int mask) { winlib::i_session::freem(scene_of(self), mask); }

// A mask outside the set measures as empty.
winlib::spritemask* mask_at(void* self, int mask) {
  winlib::i_session& s = scene_of(self);
  return s.masks && mask >= 0 && uint32_t(mask) < s.mask_count ? &s.masks[mask] : nullptr;
}

mask_metrics metrics(void* self, int mask) {
  const winlib::spritemask* m = mask_at(self, mask);
  return m ? mask_metrics{m->width, m->hot_x} : mask_metrics{};
}

void render(void* self, int mask, const char* text, bool glow) {
  winlib::spritemask* m = mask_at(self, mask);
  if (!m) return;
  if (glow) {
    text_sprite_glow(text, *m, panel_space_width);
    return;
  }
  winlib::spriteset none;   // without the caption font the text is an empty mask
  text_sprite(text, *m, caption_fonts.text ? *caption_fonts.text : none, 0x10000, panel_space_width);
}

int width(void*, const char* text) {
  if (!caption_fonts.text || !winlib::setfont(*caption_fonts.text)) return 0;
  winlib::font_state.layout.space_width = panel_space_width;
  return winlib::text_width(text);
}

}  // namespace

void bind_winlib_panel(panel_binding& b) {
  // The scene binding fills its operations as it binds them as the level
  // scene; the level scene is put back at once.
  const sprite_scene* level = bind_level_scene(nullptr);
  set_drawers(b.sprites);
  bind_winlib_scene(b.sprites);
  bind_level_scene(level);
  b.ops = {&b.sprites.ops, &b, getm, freem, metrics, render, width};
  bind_panel_scene(&b.ops);
}

}  // namespace world::win
