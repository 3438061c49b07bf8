// A panel scene without a screen, bound as the world's panel_scene while it
// lives: sprite slots handed out as the headless scene hands them out, a pool
// of free masks (group 0, as the zone set's 32 masks made at run time), and
// texts recorded instead of drawn.
#pragma once

#include "tests/kit/headless_scene.h"
#include "world/level_timer.h"
#include "world/panel_scene.h"
#include "world/status_panel.h"

#include <map>
#include <string>
#include <vector>

namespace kit {

struct text_mask {
  bool in_use = false;
  std::string text;
  bool glow = false;
};

class headless_panel {
 public:
  // Two full panels and the timer.
  explicit headless_panel(int capacity = 2 * world::panel_sprites + world::timer_sprites, int free_masks = 32);
  ~headless_panel();
  headless_panel(const headless_panel&) = delete;
  headless_panel& operator=(const headless_panel&) = delete;

  headless_scene& sprites() { return sprites_; }
  const headless_scene& sprites() const { return sprites_; }
  const world::sprite_record& sprite(int slot) const { return sprites_.sprite(slot); }
  const text_mask& text(int mask) const { return masks_.at(mask); }
  int masks_in_use() const;

  // Icon masks are 10 wide with the hot spot at 5 unless set here; a text
  // mask is as wide as its text, the hot spot at the middle.
  void set_metrics(int mask, int width, int hot_x);
  // The caption font's width of a text: 6 pixels a character.
  static int text_width_of(const char* text);

 private:
  static int getm(void* self);
  static void freem(void* self, int mask);
  static world::mask_metrics metrics(void* self, int mask);
  static void render(void* self, int mask, const char* text, bool glow);
  static int width(void* self, const char* text);

  const world::sprite_scene* level_before_;
  headless_scene sprites_;
  std::vector<text_mask> masks_;
  std::map<int, world::mask_metrics> metrics_;
  int last_mask_ = -1;
  world::panel_scene ops_;
  const world::panel_scene* before_;
};

}  // namespace kit
