/*
 * Connects the text scene's callbacks to the recorder through the self pointer in ops_, so that
 * taking, rendering and freeing masks change its public members. The constructor binds ops_ and
 * keeps the scene that was bound before. The destructor binds that one again, so nested recorders
 * must end in reverse order of creation.
 */
#include "tests/kit/text_recorder.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

text_recorder& of(void* self) { return *static_cast<text_recorder*>(self); }

int getm(void* self) {
  text_recorder& r = of(self);
  for (int m = 0; m < int(r.used.size()); ++m) {
    if (r.used[m]) continue;
    r.used[m] = true;
    r.shown[m] = "";
    return m;
  }
  ADD_FAILURE() << "no free text mask";
  return 0;
}

void freem(void* self, int mask) {
  text_recorder& r = of(self);
  r.used.at(mask) = false;
  r.shown.erase(mask);
  r.freed.push_back(mask);
}

world::text_mask_metrics metrics(void* self, int) { return {of(self).height, of(self).hot_y}; }

// Marks the mask used even if getm never gave it out; at() throws for one past the pool before
// anything is recorded.
void render(void* self, int mask, const char* text, int32_t scale, int space_width) {
  text_recorder& r = of(self);
  r.used.at(mask) = true;
  r.shown[mask] = text;
  r.renders.push_back({mask, text, scale, space_width});
}

}  // namespace

text_recorder::text_recorder(int masks)
    : used(size_t(masks)), ops_{this, getm, freem, metrics, render},
      before_(world::bind_text_scene(&ops_)) {}

text_recorder::~text_recorder() { world::bind_text_scene(before_); }

}  // namespace kit
