// A player's status panel: the strip below the level area with the player's
// number icon, name, caption, running score, lives and a row of icons for
// the keys, the bridge and the magic-box charges carried. Every item is a
// pair of panel_scene sprites, the item and its soft shadow 5 pixels right
// and below.
#pragma once

#include <cstdint>

namespace world {

enum panel_item_kind : uint8_t {
  panel_key = 0,        // value: colour 0-7
  panel_number = 1,     // value: 0 or 1, the player's number icon
  panel_name = 2,       // the text given
  panel_caption = 3,    // the text given (the game's caption text)
  panel_score = 4,      // value: points added to the running total
  panel_lives = 5,      // value: count, shown up to 9
  panel_bridge = 6,     // the fixed icon: the bridge item
  panel_charge = 7,     // value: magic-box charge 0-5
};

// Everything a player can carry at once: one each of the number, name,
// caption, score and lives, eight keys (one a colour), three charges and
// the bridge.
constexpr int panel_capacity = 17;
// Sprites a full panel holds in panel_scene (each item and its shadow); the
// session makes the scene players x this + timer_sprites large.
constexpr int panel_sprites = 2 * panel_capacity;

struct panel_item {
  uint8_t kind = 0;
  int16_t item_sprite = -1;
  int16_t shadow_sprite = -1;
  uint8_t spacing = 5;
  int32_t value = 0;
  uint8_t laid_out = 0;   // 1 for items placed in the icon row
};

struct status_panel {
  panel_item items[panel_capacity];
  uint8_t count = 0;
  uint16_t origin = 20;   // x of the panel
};

// 600 x number / players + 20: 20 for player one, 320 for player two of two.
uint16_t panel_origin(int number, int players);

// Appends an item (for kinds 2 and 3 showing `text`) and lays the panel out;
// 1, or 0 when the panel is full. A score item replaces the one before,
// showing the running total; a lives item replaces every lives item.
int panel_add(status_panel& p, panel_item_kind kind, int32_t value, const char* text = nullptr);
// Removes the last item of the kind whose value equals `value` (-1: any) and
// closes up the icon row: 1 removed, 0 none found.
int panel_remove(status_panel& p, panel_item_kind kind, int32_t value);
// With value -1 any item of the kind counts; a specific value is compared for
// keys and charges only and never matches other kinds.
int panel_has(const status_panel& p, panel_item_kind kind, int32_t value);
int panel_count(const status_panel& p, panel_item_kind kind, int32_t value);
// Packs the icon row from origin + 48 by each mask's width and hot spot.
void panel_layout(status_panel& p);

}  // namespace world
