/*
 * Steps the title menu's slots by 16.16 progress and moves or tints their sprites to match. A page
 * holds indices into a shared pool, and stepping it steps each of them. Fading out is what frees a
 * slot, so a page leaves by menu_page_fade_out and then steps until the answer is false.
 */
#include "flow/menu_slots.h"

#include "flow/screen_library.h"
#include "flow/screen_motion.h"

namespace flow {
namespace {

// Moves the progress on towards 1.0, where the motion stops; false when it
// had stopped already.
bool advance(menu_slot& s, int32_t rate, int ticks) {
  if (!s.moving) return false;
  s.progress += rate * ticks;
  if (s.progress >= progress_one) {
    s.progress = progress_one;
    s.moving = false;
  }
  return true;
}

void slide_in(menu_slot& s, int ticks) {
  // A negative progress is a wait: it counts up with the sprite left alone. The step that arrives
  // at 1.0 still writes the sprite; later ones leave it.
  if (!advance(s, slide_in_rate, ticks) || s.progress < 0) return;
  policy::screen_sprite sprite = policy::get_sprite(s.sprite);
  sprite.x = int16_t(slide_x(s.target_x, s.progress, s.from_left));
  policy::put_sprite(s.sprite, sprite);
}

bool fade_out(menu_slot& s, int ticks) {
  s.progress -= fade_out_rate * ticks;
  if (s.progress <= 0) {
    policy::free_sprite(s.sprite);
    if (s.mask >= 0) policy::free_mask(s.mask);
    s = menu_slot{};
    return false;
  }
  // Above 1.0 the tint stays: the third item starts at 1.16 and first changes once more than 0.16
  // is taken off.
  if (s.progress < progress_one) {
    policy::screen_sprite sprite = policy::get_sprite(s.sprite);
    sprite.user = fade_tint(s.progress);
    policy::put_sprite(s.sprite, sprite);
  }
  return true;
}

void move_sideways(menu_slot& s, int ticks) {
  if (!advance(s, sideways_rate, ticks)) return;
  policy::screen_sprite sprite = policy::get_sprite(s.sprite);
  sprite.x = int16_t(sideways_x(s.target_x, s.previous_x, s.progress));
  policy::put_sprite(s.sprite, sprite);
}

}  // namespace

int menu_slot_alloc(menu_slot_pool& pool) {
  for (int i = menu_slot_count - 1; i >= 0; --i)
    if (!pool[i].in_use) {
      pool[i] = menu_slot{};
      pool[i].in_use = true;
      return i;
    }
  return 0;
}

bool intro_anim_step(menu_slot& s, int ticks) {
  if (!s.in_use) return false;
  switch (s.motion) {
    case motion_slide_in: slide_in(s, ticks); break;
    case motion_fade_out: return fade_out(s, ticks);
    case motion_sideways: move_sideways(s, ticks); break;
  }
  return true;
}

bool menu_items_step(menu_slot_pool& pool, menu_page& page, int ticks) {
  if (!page.live()) return false;
  bool alive = false;
  // The |= calls the step even when alive is already true; a || would leave the remaining slots
  // unmoved.
  for (size_t i = page.slots.size(); i-- > 0;) alive |= intro_anim_step(pool[page.slots[i]], ticks);
  if (!alive) page = menu_page{};
  return alive;
}

void menu_page_fade_out(menu_slot_pool& pool, const menu_page& page) {
  for (size_t i = 0; i < page.slots.size(); ++i) {
    menu_slot& s = pool[page.slots[i]];
    s.motion = motion_fade_out;
    s.progress = progress_one + item_stagger * int32_t(i);
    s.moving = false;
  }
}

}  // namespace flow
