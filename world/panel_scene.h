// The scene of the status panels and the level timer (`panel_scene`) as the
// panel sees it: the sprite operations of a sprite_scene over the zone's
// combined set, the free masks that texts are rendered into, and the caption
// font's text measures. The zone session binds the platform's scene for one
// level; tests bind a headless one.
#pragma once

#include "world/scene.h"

namespace world {

struct mask_metrics {
  int width = 0;
  int hot_x = 0;
};

struct panel_scene {
  const sprite_scene* sprites = nullptr;
  void* self = nullptr;
  // `i_session::getm`: a free mask slot; none free is fatal.
  int (*getm)(void* self) = nullptr;
  // `i_session::freem`.
  void (*freem)(void* self, int mask) = nullptr;
  mask_metrics (*metrics)(void* self, int mask) = nullptr;
  // Renders `text` into mask slot `mask` in the caption font at scale 1.0
  // with a space of 4 letter gaps: as a plain text sprite, or with glow as
  // its glowing shadow.
  void (*render_text)(void* self, int mask, const char* text, bool glow) = nullptr;
  // The text's width in the caption font (space of 4 letter gaps).
  int (*text_width)(void* self, const char* text) = nullptr;
};

// Binds the panel scene (null: none; every panel operation is then fatal)
// and answers the one bound before.
const panel_scene* bind_panel_scene(const panel_scene* scene);

namespace panel {

int geti();
void freei(int slot);
sprite_record get(int slot);
void put(int slot, const sprite_record& record);
int group_first(int group);
int register_drawer(drawer_kind kind);
int getm();
void freem(int mask);
mask_metrics metrics(int mask);
void render_text(int mask, const char* text, bool glow);
int text_width(const char* text);

// A sprite taken from the panel scene and shown: allocated, visible and to be
// redrawn at (x, y, z) with `mask`; translucent shadows draw through the
// zone's pal_remaps glass.
int show(int x, int y, int z, int mask);
int show_shadow(int x, int y, int z, int mask);
// Changes a shown sprite's mask or x.
void set_mask(int slot, int mask);
void set_x(int slot, int x);

}  // namespace panel
}  // namespace world
