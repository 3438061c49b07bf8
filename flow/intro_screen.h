// The title screen's record while it runs, and its pieces: page building,
// moving the selection, the keys and the actions of the items.
#pragma once

#include "flow/game_records.h"
#include "flow/menu_items.h"
#include "flow/menu_slots.h"
#include "flow/player_names.h"
#include "flow/screen_library.h"
#include "flow/stars.h"
#include "flow/zone_session.h"

#include <cstdint>
#include <vector>

namespace flow {

constexpr int back_stack_size = 20;

struct intro_screen {
  game_records& records;
  lang_texts texts;
  uint32_t fame_result = 0;

  policy::sprite_set* notice_font = nullptr;    // "i_font.spr"
  policy::sprite_set* notice_shadow = nullptr;  // "i_font.shd"
  policy::sprite_set* menu_font = nullptr;      // "i_font1.spr"
  policy::sprite_set* sprites = nullptr;        // "intro.spr"
  policy::sprite_set* help = nullptr;           // "i_help.spr"
  policy::sprite_set* combined = nullptr;       // 18 text places, then the two sets
  uint16_t scale_mask = 0, knob_mask = 0, device_mask = 0;

  std::vector<uint8_t> blend_rows;   // the menu texts' tints by user value
  uint8_t palette[768] = {};
  bool has_palette = false;

  menu_slot_pool slots;
  star_swarm stars;
  menu_page current, fading;
  struct back_entry {
    const menu_item* items;
    int selection;
  };
  back_entry back[back_stack_size] = {};
  int back_count = 0;
  int selection = -1;

  const void* last_entry = nullptr;   // the entry typed into last
  name_field password = {};
  bool ending = false;
  int result = 0;

  intro_screen(game_records& r, lang_texts t) : records(r), texts(t) {}
  const menu_item& selected() const { return current.items[selection]; }
  menu_slot& slot_of(int item) { return slots[current.slots[size_t(item)]]; }
};

// ---- pages (intro_pages.cpp)
// Builds the page's items (they slide in), selects `selection` (-1: the
// first selectable item) and outlines it with the stars.
void open_page(intro_screen& s, const menu_item* items, int selection);
// Fades the current page out and opens another; `push` first keeps the
// current page and selection on the back stack (refused, the page still
// opening, when its 20 entries are full).
void change_page(intro_screen& s, const menu_item* items, int selection, bool push);
// Back to the page on top of the back stack; false when it is empty.
bool pop_page(intro_screen& s);
void outline_selected(intro_screen& s);
// Makes the item's text mask again (a text entry that changed).
void rebuild_item(intro_screen& s, int item);
// The next selectable item from `from` in `direction` (-1, +1), or -1.
int next_selectable(const intro_screen& s, int from, int direction);
// The text an entry edits.
name_field& entry_text(intro_screen& s, const menu_item& item);
// Where a volume knob stands for the volume (0-255).
int knob_x(const intro_screen& s, uint32_t volume);

// ---- keys and actions (intro_keys.cpp)
void handle_intro_key(intro_screen& s, uint8_t key);

enum intro_sample : int { sample_tick = 0, sample_refuse = 1, sample_press = 2 };

}  // namespace flow
