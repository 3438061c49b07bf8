/*
 * Shows a text as one sprite: the constructor renders it into a free mask of the bound text scene
 * and hangs that mask on a new sprite. Each update then either counts down the showing time or
 * lifts the sprite, until it has left the screen and both are given back. A hit can cut the
 * showing short.
 */
#include "world/text_object.h"

#include "world/policy.h"
#include "world/scene.h"

namespace world {

namespace {

constexpr int text_space_width = 20;
constexpr int16_t text_z = 32000;
constexpr int8_t text_depth = -16;

const text_scene& scene() { return bound_text_scene(); }

int mask_of(int sprite) { return scene_get(sprite).mask; }

}  // namespace

text_object::text_object(int screen_x, int screen_y, const char* text, int32_t show_time, int32_t scale) {
  kind = kind_inert;
  depth = text_depth;
  int mask = scene().getm(scene().self);
  scene().render(scene().self, mask, text ? text : "", scale, text_space_width);
  sprite = static_cast<int16_t>(scene_geti());
  sprite_record r = scene_get(sprite);
  r.x = static_cast<int16_t>(screen_x);
  r.y = static_cast<int16_t>(screen_y);
  r.z = text_z;
  r.mask = static_cast<uint16_t>(mask);
  const policy::sprite_flag_bits& f = policy::sprite_flags;
  r.flags |= f.allocated | f.visible | f.redraw;
  scene_put(sprite, r);
  state = text_showing;
  timer = show_time;
  moving = 1;
}

text_object::~text_object() {
  if (active) release();
}

// Gives back the mask and the sprite; doing it again does nothing.
void text_object::release() {
  if (sprite < 0) return;
  // The mask number is kept in the sprite's record, so it must be read before the sprite is
  // released.
  scene().freem(scene().self, mask_of(sprite));
  release_sprite(*this);
}

void text_object::rise() {
  state = text_rising;
  timer = 0;
}

void text_object::update() {
  if (!moving) return;
  if (state == text_showing) {
    if (--timer <= 0) rise();
    return;
  }
  if (state != text_rising || sprite < 0) return;
  ++timer;
  sprite_record r = scene_get(sprite);
  // The halved timer rounds down, so the first five ticks lift the text by 0, 1, 1, 2 and 2
  // pixels.
  r.y = static_cast<int16_t>(r.y - timer / 2);
  scene_put(sprite, r);
  text_mask_metrics m = scene().metrics(scene().self, r.mask);
  // This is the bottom edge: with hot_y 10 and height 30 the text goes once r.y is below -20.
  if (r.y - m.hot_y + m.height < 0) {
    release();
    active = 0;
  }
}

intptr_t text_object::message(uint8_t type, intptr_t arg) {
  if (type == msg_hit && arg == 0 && active && moving && state == text_showing) {
    rise();
    return 1;
  }
  if (type == msg_query && arg == query_rising) return moving && state == text_rising;
  return 0;
}

}  // namespace world
