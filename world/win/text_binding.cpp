#include "world/win/text_binding.h"

#include "world/win/text_sprite.h"

namespace world::win {
namespace {

winlib::i_session& scene_of(void* self) { return *static_cast<text_binding*>(self)->scene; }

int getm(void* self) { return winlib::i_session::getm(scene_of(self)); }
void freem(void* self, int mask) { winlib::i_session::freem(scene_of(self), mask); }

// A mask outside the set measures as empty and renders nothing.
winlib::spritemask* mask_at(void* self, int mask) {
  winlib::i_session& s = scene_of(self);
  return s.masks && mask >= 0 && uint32_t(mask) < s.mask_count ? &s.masks[mask] : nullptr;
}

text_mask_metrics metrics(void* self, int mask) {
  const winlib::spritemask* m = mask_at(self, mask);
  return m ? text_mask_metrics{m->height, m->hot_y, m->width} : text_mask_metrics{};
}

void render(void* self, int mask, const char* text, int32_t scale, int space_width) {
  winlib::spritemask* m = mask_at(self, mask);
  if (!m) return;
  winlib::spriteset none;   // without the caption font the text is an empty mask
  text_sprite(text, *m, caption_fonts.text ? *caption_fonts.text : none, scale, space_width);
}

}  // namespace

void bind_winlib_text(text_binding& b) {
  b.ops = {&b, getm, freem, metrics, render};
  bind_text_scene(&b.ops);
}

}  // namespace world::win
