// The title menu's animation records: one slot for each item shown, taken
// from a pool of 18 (a page and the page fading out behind it never need
// more), and the pages whose items they animate.
#pragma once

#include "flow/menu_items.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace flow {

enum menu_motion : uint8_t { motion_slide_in = 0, motion_fade_out = 1, motion_sideways = 2 };

struct menu_slot {
  bool in_use = false;
  uint8_t motion = motion_slide_in;
  int32_t progress = 0;       // 16.16, 0 to 1.0
  bool moving = false;
  bool from_left = false;
  uint16_t y = 0;             // the item's baseline; its sprite stands 10 higher
  uint16_t outline_w = 0, outline_h = 0;
  int16_t sprite = -1;        // in the scene
  int32_t mask = -1;          // the mask place made for the item, or -1
  int32_t target_x = 0;
  int32_t previous_x = 0;
};

constexpr int menu_slot_count = 18;
using menu_slot_pool = menu_slot[menu_slot_count];

// Takes a free slot, searching from the last down, and answers its index;
// with none free it answers 0 and takes nothing.
int menu_slot_alloc(menu_slot_pool& pool);

// One step of a slot's motion over `ticks`: slide in, fade out (the tint
// falls; at its end the sprite and the mask made for it are released and
// the slot freed) or move sideways. False once the slot is free.
bool intro_anim_step(menu_slot& s, int ticks);

// A page on screen: its items and the slot of each.
struct menu_page {
  const menu_item* items = nullptr;
  uint8_t count = 0;
  std::vector<uint8_t> slots;
  bool live() const { return items != nullptr; }
};

// Steps every item's slot, from the last item to the first; when none is
// alive any more the page is freed and the answer is false.
bool menu_items_step(menu_slot_pool& pool, menu_page& page, int ticks);

// Starts the fade-out of every item: progress 1.0 for the first item and
// 0.08 more for each next one, so the items go one after the other.
void menu_page_fade_out(menu_slot_pool& pool, const menu_page& page);

}  // namespace flow
