/*
 * Forwards the panel's sprite, mask and text calls to the bound scene through its function
 * pointers, handing each the self pointer that goes with it. A scene with sprites has to be bound
 * before the first call, or the access ends in a fatal error. The helpers at the end read a
 * record, change some fields and write it back.
 */
#include "world/panel_scene.h"

#include "world/fatal.h"
#include "world/policy.h"

namespace world {
namespace {

const panel_scene* bound = nullptr;

const panel_scene& scene() {
  if (!bound || !bound->sprites) fatal("panel scene used before it was bound");
  return *bound;
}
const sprite_scene& sprites() { return *scene().sprites; }

}  // namespace

// Keeps the pointer, not a copy, so the scene has to live as long as it is bound. The former
// binding is returned so that a caller can restore it.
const panel_scene* bind_panel_scene(const panel_scene* scene) {
  const panel_scene* before = bound;
  bound = scene;
  return before;
}

namespace panel {

int geti() { return sprites().geti(sprites().self); }
void freei(int slot) { sprites().freei(sprites().self, slot); }
sprite_record get(int slot) { return sprites().get(sprites().self, slot); }
void put(int slot, const sprite_record& record) { sprites().put(sprites().self, slot, record); }
int group_first(int group) { return sprites().group_first(sprites().self, group); }
int register_drawer(drawer_kind kind) { return sprites().register_drawer(sprites().self, kind); }
int getm() { return scene().getm(scene().self); }
void freem(int mask) { scene().freem(scene().self, mask); }
mask_metrics metrics(int mask) { return scene().metrics(scene().self, mask); }
void render_text(int mask, const char* text, bool glow) { scene().render_text(scene().self, mask, text, glow); }
int text_width(const char* text) { return scene().text_width(scene().self, text); }

int show(int x, int y, int z, int mask) {
  const policy::sprite_flag_bits& f = policy::sprite_flags;
  const int slot = geti();
  // Starts from the record the slot already holds, so fields not set here keep their values.
  sprite_record r = get(slot);
  r.x = static_cast<int16_t>(x);
  r.y = static_cast<int16_t>(y);
  r.z = static_cast<int16_t>(z);
  r.mask = static_cast<uint16_t>(mask);
  r.flags = static_cast<uint8_t>(r.flags | f.allocated | f.visible | f.redraw);
  put(slot, r);
  return slot;
}

int show_shadow(int x, int y, int z, int mask) {
  const int slot = show(x, y, z, mask);
  // show has already written the record, so it is read again and only the drawer and one flag
  // change.
  sprite_record r = get(slot);
  r.drawer = static_cast<uint8_t>(register_drawer(drawer_kind::pal_glass));
  r.flags = static_cast<uint8_t>(r.flags | policy::sprite_flags.translucent);
  put(slot, r);
  return slot;
}

void set_mask(int slot, int mask) {
  sprite_record r = get(slot);
  r.mask = static_cast<uint16_t>(mask);
  put(slot, r);
}

void set_x(int slot, int x) {
  sprite_record r = get(slot);
  r.x = static_cast<int16_t>(x);
  put(slot, r);
}

}  // namespace panel
}  // namespace world
