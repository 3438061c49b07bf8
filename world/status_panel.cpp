/*
 * Keeps a player's items in a packed array, each entry owning two sprites. Adding first drops the
 * entry it replaces, then creates the sprites and repacks the icon row; removing frees them,
 * closes the gap in the array and repacks too. Text items also own the two masks they were
 * rendered into, while icons use masks that belong to shared groups.
 */
#include "world/status_panel.h"

#include "world/panel_scene.h"

#include <algorithm>
#include <cstdio>

namespace world {
namespace {

// Groups of zone_set: icon k is mask k of group 6, its shadow mask k of
// group 7; big icons and their shadows are groups 10 and 11.
enum : int { icon_group = 6, shadow_group = 7, big_icon_group = 10, big_shadow_group = 11 };
constexpr int shadow_offset = 5;
constexpr int shadow_z = -10;
constexpr int icon_row_y = 575;
constexpr int text_y = 555;
constexpr int max_lives_shown = 9;

// Kinds whose masks came from getm and so have to be freed along with their sprites.
bool is_text(uint8_t kind) { return kind == panel_name || kind == panel_caption || kind == panel_score; }

bool matches(const panel_item& item, panel_item_kind kind, int32_t value) {
  if (item.kind != kind) return false;
  if (value == -1) return true;
  return (kind == panel_key || kind == panel_charge) && item.value == value;
}

// The item's masks and place, as the table of kinds gives them.
struct placement {
  int item_mask, shadow_mask;
  int x, y;
  bool icon_row;
};

placement icons(int group, int shadow, int index, int x, int y, bool row) {
  return {panel::group_first(group) + index, panel::group_first(shadow) + index, x, y, row};
}

// Takes two fresh masks, one for the text and one for its shadow, which release gives back. The
// sprite's x is moved right by half the text width: 60 pixels wide at 154 gives 184.
placement text_item(const char* text, int x) {
  placement p{panel::getm(), panel::getm(), x + panel::text_width(text) / 2, text_y, false};
  panel::render_text(p.item_mask, text, false);
  panel::render_text(p.shadow_mask, text, true);
  return p;
}

void release(const panel_item& item) {
  if (is_text(item.kind)) {
    // The masks are looked up through the sprites, so they must be freed before the sprites are.
    panel::freem(panel::get(item.item_sprite).mask);
    panel::freem(panel::get(item.shadow_sprite).mask);
  }
  panel::freei(item.item_sprite);
  panel::freei(item.shadow_sprite);
}

// The entry is released before the copy overwrites it. Later items move down one place, which
// keeps their order and so the order of the icon row.
void erase(status_panel& p, int index) {
  release(p.items[index]);
  std::copy(p.items + index + 1, p.items + p.count, p.items + index);
  --p.count;
}

}  // namespace

uint16_t panel_origin(int number, int players) {
  // A player count of 0 is treated as 1, which avoids a division by zero.
  return static_cast<uint16_t>(600 * number / std::max(players, 1) + 20);
}

int panel_add(status_panel& p, panel_item_kind kind, int32_t value, const char* text) {
  if (kind == panel_score) {
    for (int i = p.count - 1; i >= 0; --i)
      if (p.items[i].kind == panel_score) {
        // Added as unsigned, so an overflowing total wraps instead of being undefined. With 300
        // shown, adding 50 removes the old item and stores 350, which the next addition builds on.
        value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(p.items[i].value));
        erase(p, i);
        break;
      }
  }
  if (kind == panel_lives)
    for (int i = p.count - 1; i >= 0; --i)
      if (p.items[i].kind == panel_lives) erase(p, i);
  // Tested after the replacements above, so a score or lives item can still be renewed on a full
  // panel.
  if (p.count >= panel_capacity || kind > panel_charge) return 0;

  const int origin = p.origin;
  char number[16];
  placement at{};
  switch (kind) {
    case panel_key: at = icons(icon_group, shadow_group, value, 0, icon_row_y, true); break;
    case panel_number: at = icons(icon_group, shadow_group, 8 + value, origin + 16, 570, false); break;
    case panel_name: at = text_item(text ? text : "", origin + 24); value = 0; break;
    case panel_caption: at = text_item(text ? text : "", origin + 108); value = 0; break;
    case panel_score:
      std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(value));
      at = text_item(number, origin + 154);
      break;
    case panel_lives:
      value = std::clamp(value, 0, max_lives_shown);
      at = icons(big_icon_group, big_shadow_group, 16 + value, origin + 260, 557, false);
      break;
    case panel_bridge: at = icons(icon_group, shadow_group, 58, 0, icon_row_y, true); break;
    case panel_charge: at = icons(icon_group, shadow_group, 59 + value, 0, icon_row_y, true); break;
  }
  // The slot may hold leftovers of an erased item, so every field is written.
  panel_item& item = p.items[p.count++];
  item.kind = kind;
  item.value = value;
  item.spacing = shadow_offset;
  item.laid_out = at.icon_row;
  item.item_sprite = static_cast<int16_t>(panel::show(at.x, at.y, 0, at.item_mask));
  item.shadow_sprite =
      static_cast<int16_t>(panel::show_shadow(at.x + shadow_offset, at.y + shadow_offset, shadow_z, at.shadow_mask));
  // Row icons were shown at x 0 and get their real place here.
  panel_layout(p);
  return 1;
}

int panel_remove(status_panel& p, panel_item_kind kind, int32_t value) {
  for (int i = p.count - 1; i >= 0; --i) {
    const panel_item& item = p.items[i];
    if (item.kind != kind || (value != -1 && item.value != value)) continue;
    erase(p, i);
    panel_layout(p);
    return 1;
  }
  return 0;
}

int panel_count(const status_panel& p, panel_item_kind kind, int32_t value) {
  return static_cast<int>(std::count_if(p.items, p.items + p.count,
                                        [&](const panel_item& item) { return matches(item, kind, value); }));
}

int panel_has(const status_panel& p, panel_item_kind kind, int32_t value) {
  return panel_count(p, kind, value) > 0 ? 1 : 0;
}

// Leaves 2 pixels on either side of each icon. With origin 20 and masks 20 wide with hot spot 10,
// the icons go to x 80 and 104, their shadows 5 further right.
void panel_layout(status_panel& p) {
  int x = p.origin + 48;
  for (int i = 0; i < p.count; ++i) {
    const panel_item& item = p.items[i];
    if (!item.laid_out) continue;
    const mask_metrics m = panel::metrics(panel::get(item.item_sprite).mask);
    const int item_x = x + m.hot_x + 2;
    panel::set_x(item.item_sprite, item_x);
    panel::set_x(item.shadow_sprite, item_x + item.spacing);
    x += m.width + 4;
  }
}

}  // namespace world
