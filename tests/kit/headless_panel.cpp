/*
 * Serves the world's panel operations from memory, with a pool of text masks, a table of mask
 * sizes and a nested sprite scene. The constructor binds a record of static functions that get the
 * panel back through their self pointer, and the destructor rebinds what was there before. A mask
 * goes from getm through render, which stores both its text and its size, to freem, which forgets
 * them.
 */
#include "tests/kit/headless_panel.h"

#include "world/fatal.h"

#include <algorithm>
#include <cstring>

namespace kit {
namespace {

// The level scene bound now, left bound.
const world::sprite_scene* peek_level_scene() {
  // Binding hands back the previous scene, so the current one is read by swapping in null and then
  // swapping it back at once.
  const world::sprite_scene* s = world::bind_level_scene(nullptr);
  world::bind_level_scene(s);
  return s;
}

}  // namespace

// The headless scene binds itself as the level scene; the panel takes its
// operations back from that binding and leaves the level scene as it was.
headless_panel::headless_panel(int capacity, int free_masks)
    : level_before_(peek_level_scene()),
      sprites_(capacity),
      masks_(free_masks),
      ops_{world::bind_level_scene(level_before_), this, getm, freem, metrics, render, width},
      before_(world::bind_panel_scene(&ops_)) {}

headless_panel::~headless_panel() { world::bind_panel_scene(before_); }

int headless_panel::masks_in_use() const {
  return static_cast<int>(std::count_if(masks_.begin(), masks_.end(), [](const text_mask& m) { return m.in_use; }));
}

void headless_panel::set_metrics(int mask, int width, int hot_x) { metrics_[mask] = {width, hot_x}; }

int headless_panel::text_width_of(const char* text) { return 6 * static_cast<int>(std::strlen(text)); }

int headless_panel::getm(void* self) {
  auto& p = *static_cast<headless_panel*>(self);
  const int n = static_cast<int>(p.masks_.size());
  for (int tried = 0, m = p.last_mask_; tried < n; ++tried) {
    // Starts after the mask handed out last and wraps: with 32 masks and last_mask_ at 31, m + 1
    // reaches 32 and the search goes on at 0.
    m = m + 1 >= n ? 0 : m + 1;
    if (p.masks_[m].in_use) continue;
    p.masks_[m].in_use = true;
    p.last_mask_ = m;
    return m;
  }
  world::fatal("i_session::getm - unable to allocate mask");
}

void headless_panel::freem(void* self, int mask) {
  auto& p = *static_cast<headless_panel*>(self);
  if (mask < 0 || mask >= static_cast<int>(p.masks_.size()))
    world::fatal("i_session::freem - attempt to free mask out of array");
  p.masks_[mask] = {};
  // Otherwise the next owner of this mask would be measured by the old text until its first
  // render.
  p.metrics_.erase(mask);
}

world::mask_metrics headless_panel::metrics(void* self, int mask) {
  auto& p = *static_cast<headless_panel*>(self);
  auto it = p.metrics_.find(mask);
  return it != p.metrics_.end() ? it->second : world::mask_metrics{10, 5};
}

void headless_panel::render(void* self, int mask, const char* text, bool glow) {
  auto& p = *static_cast<headless_panel*>(self);
  text_mask& m = p.masks_.at(mask);
  m.text = text;
  m.glow = glow;
  const int w = text_width_of(text);
  // Replaces any size given by set_metrics; "abc" becomes 18 wide with the hot spot at 9.
  p.metrics_[mask] = {w, w / 2};
}

int headless_panel::width(void*, const char* text) { return text_width_of(text); }

}  // namespace kit
