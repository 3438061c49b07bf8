// The title menu's pages: each item made into a sprite that slides in, the
// back stack, and the selection with its outline of stars.
#include "flow/intro_screen.h"

#include "flow/frame_link.h"
#include "flow/hall_of_fame.h"
#include "flow/menu_rules.h"
#include "flow/policy.h"
#include "flow/screen_motion.h"
#include "flow/session_platform.h"

#include <cmath>
#include <string>

namespace flow {
namespace {

// The step is added before an item is placed, so a first item with the default step stands at 160
// + 60 = 220.
constexpr int first_y = 160, default_step = 60, default_x = 400, start_x = 1400;
constexpr int sprite_lift = 10;
constexpr int outline_grain = 15, outline_margin = 30;
constexpr int32_t full_tint = 15;
constexpr int menu_space_width = 10;
constexpr int fame_tables = 3, fame_lines = 5;

const char* language_text(const intro_screen& s, const menu_item& it) {
  if (policy::literal_menu_texts && it.text.literal) return it.text.literal;
  return s.texts[it.text.number];
}

// The id holds a kind (id / 256) and a player (id % 256). Kinds below 2 take the player from
// fame_result instead. Even kinds give the greeting, odd ones the place line: id 513 is kind 2,
// player 1, so it greets names[1].
std::string greeting_text(const intro_screen& s, const menu_item& it) {
  const int kind = it.id / 256;
  const int player = kind < 2 ? fame_entered_player(s.fame_result) : it.id % 256;
  if (kind % 2 == 0) return fame_greeting(s.texts, name_of(s.records.settings.names[player & 1]));
  return fame_place_line(s.texts, fame_place(s.fame_result, player & 1));
}

std::string shown_text(intro_screen& s, const menu_item& it) {
  switch (it.type) {
    case item_entry: return name_of(entry_text(s, it));
    case item_fame: {
      const int line = it.id - id_fame_line, table = line / 16 % fame_tables, entry = line % 16 % fame_lines;
      return fame_line(s.records.fame.entries[table][entry], entry + 1);
    }
    case item_greeting: return greeting_text(s, it);
    default: return language_text(s, it);
  }
}

bool made_from_text(uint8_t type) {
  return type == item_text || type == item_label || type == item_entry || type == item_fame ||
         type == item_greeting;
}

uint32_t volume_of(uint16_t knob_id) {
  const session_platform& p = current_platform();
  return knob_id == id_music_knob ? p.music_volume() : p.effects_volume();
}

void make_text_mask(intro_screen& s, const menu_item& it, int place) {
  // text_mask is not told a font, so the menu font is chosen before every text.
  policy::use_font(s.menu_font, 1, menu_space_width);
  policy::text_mask(s.combined, place, shown_text(s, it).c_str(), it.scale);
}

// Rounds down to steps of 15 and adds 30: a mask 200 wide gives 195 + 30 = 225. A text growing by
// a few pixels can thus keep its outline.
void set_outline(intro_screen& s, menu_slot& m, int mask) {
  const mask_shape shape = policy::mask_of(s.combined, mask);
  m.outline_w = uint16_t(shape.width / outline_grain * outline_grain + outline_margin);
  m.outline_h = uint16_t(shape.height / outline_grain * outline_grain + outline_margin);
}

}  // namespace

// The knob travels over nine tenths of the scale, centred on x 400. For a scale 200 wide, volume 0
// gives 310, 128 gives 400 and 255 gives 489.
int knob_x(const intro_screen& s, uint32_t volume) {
  const double w = policy::mask_of(s.combined, s.scale_mask).width;
  return default_x + int(std::lround(0.9 * (w * volume / 256.0 - w / 2.0)));
}

// Answers a reference into the settings or the screen's password, so typing changes the stored
// text directly. Without a link the network name is names[1], the guest's.
name_field& entry_text(intro_screen& s, const menu_item& item) {
  game_settings& g = s.records.settings;
  switch (item.id) {
    case id_password: return s.password;
    case id_player_two_name: return g.names[1];
    case id_network_name: {
      const frame_link* link = current_frame_link();
      return g.names[link && link->is_host ? 0 : 1];
    }
    default: return g.names[0];
  }
}

// `from` itself is not tried, so -1 and the count are valid starting points. The search does not
// wrap round.
int next_selectable(const intro_screen& s, int from, int direction) {
  for (int i = from + direction; i >= 0 && i < s.current.count; i += direction)
    if (selectable(s.current.items[i].type)) return i;
  return -1;
}

void outline_selected(intro_screen& s) {
  if (s.selection < 0 || s.selection >= s.current.count) return;
  // Uses the place the item is heading for, so the stars need not follow a sliding item.
  const menu_slot& m = s.slot_of(s.selection);
  stars_outline(s.stars, m.target_x, m.y, m.outline_w, m.outline_h);
}

// Overwrites s.current, so change_page hands the old page to `fading` before calling this.
void open_page(intro_screen& s, const menu_item* items, int selection) {
  menu_page page;
  page.items = items;
  int y = first_y;
  for (int i = 0; items[i].type != item_end; ++i) {
    const menu_item& it = items[i];
    y += it.step < 0 ? default_step : it.step;
    // The slot index is also the text's place in the combined set, so a page fading out keeps its
    // texts while it holds its slots.
    const int index = menu_slot_alloc(s.slots);
    menu_slot& m = s.slots[index];
    m.y = uint16_t(y);
    m.sprite = int16_t(policy::take_sprite());
    m.target_x = it.x < 0 ? default_x : it.x;
    policy::screen_sprite sprite;
    sprite.drawer = policy::screen_drawer::text_blend;
    if (made_from_text(it.type)) {
      make_text_mask(s, it, index);
      m.mask = index;
      sprite.mask = uint16_t(index);
    } else if (it.type == item_scale) {
      sprite.mask = s.scale_mask;
    } else if (it.type == item_knob) {
      sprite.mask = s.knob_mask;
      m.target_x = knob_x(s, volume_of(it.id));
    } else if (it.type == item_device) {
      const int device = it.id - id_first_device;
      // The devices' masks lie 16 apart: device 2 starts at device_mask + 32.
      sprite.mask = uint16_t(s.device_mask + 16 * device);
      sprite.drawer = policy::screen_drawer::icon_frames;
      m.target_x = column_of(s.records.settings.control, device);
    }
    // Beyond the right edge of the 800-pixel screen, so the item is out of sight before it slides
    // in.
    sprite.x = start_x;
    sprite.y = int16_t(y - sprite_lift);
    sprite.user = full_tint;
    sprite.visible = true;
    policy::put_sprite(m.sprite, sprite);
    set_outline(s, m, sprite.mask);
    m.motion = motion_slide_in;
    // A start below zero delays the item: item 0 begins at 0, item 3 three staggers later, so they
    // arrive one after another.
    m.progress = -item_stagger * i;
    m.from_left = i % 2 == 1;
    m.moving = true;
    page.slots.push_back(uint8_t(index));
  }
  page.count = uint8_t(page.slots.size());
  s.current = std::move(page);
  // An index outside the page, -1 included, falls back to the first selectable item; a page
  // without one gets -1.
  s.selection = selection >= 0 && selection < s.current.count ? selection : next_selectable(s, -1, 1);
  outline_selected(s);
}

void change_page(intro_screen& s, const menu_item* items, int selection, bool push) {
  if (push && s.back_count < back_stack_size) s.back[s.back_count++] = {s.current.items, s.selection};
  menu_page_fade_out(s.slots, s.current);
  s.fading = std::move(s.current);
  s.current = menu_page{};
  open_page(s, items, selection);
}

bool pop_page(intro_screen& s) {
  if (s.back_count == 0) return false;
  const intro_screen::back_entry e = s.back[--s.back_count];
  // Not pushed, or the page being left would take the place just freed on the stack.
  change_page(s, e.items, e.selection, false);
  return true;
}

void rebuild_item(intro_screen& s, int item) {
  menu_slot& m = s.slot_of(item);
  // Scales, knobs and devices have no text mask of their own to make again.
  if (m.mask < 0) return;
  make_text_mask(s, s.current.items[item], m.mask);
  set_outline(s, m, m.mask);
  policy::screen_sprite sprite = policy::get_sprite(m.sprite);
  // The mask number stays the same while its picture changes, so the sprite has to be marked for
  // drawing.
  sprite.redraw = true;
  policy::put_sprite(m.sprite, sprite);
}

}  // namespace flow
