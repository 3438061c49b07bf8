// The lines of the title menu's pages: what each shows and does. A page is
// a static table of items closed by an item of type item_end.
#pragma once

#include <cstdint>

namespace flow {

enum menu_item_type : uint8_t {
  item_text = 0,      // an action or a link
  item_scale = 1,     // a volume scale
  item_knob = 2,      // its knob, on the scale's line, placed by the volume
  item_label = 3,     // a label or title
  item_end = 4,
  item_entry = 5,     // a player's name or the password being typed
  item_device = 6,    // a control device's icon
  item_fame = 7,      // a hall-of-fame line
  item_greeting = 8,  // a line of the hall-of-fame greeting
};

// Items the selection stops on.
bool selectable(uint8_t type);

// The action numbers.
enum menu_item_id : uint16_t {
  id_plain = 0,
  id_leave = 1,
  id_volume_label = 100,
  id_music_scale = 200,
  id_music_knob = 300,
  id_effects_scale = 400,
  id_effects_knob = 500,
  id_back = 600,
  id_password = 700,
  id_one_player = 800,
  id_player_one_name = 801,
  id_network_name = 802,
  id_network_team = 803,
  id_network_rivalry = 804,
  id_player_two_name = 850,
  id_team = 950,
  id_rivalry = 951,
  id_first_device = 1000,   // + device
  id_fame_line = 1024,      // + 16 table + entry
  id_greeting_ok = 1100,
};
// A greeting line's id: 256 x kind + player.
constexpr uint16_t greeting_id(int kind, int player) { return uint16_t(256 * kind + player); }

// What an item shows: a language text, or (the "Ok" and the credits' names)
// a text of its own that the DOS build shows in its place.
struct menu_text {
  int16_t number = -1;
  const char* literal = nullptr;
};

struct menu_item {
  uint8_t type = item_end;
  menu_text text;
  int32_t scale = 0x10000;              // 16.16
  int32_t x = -1;                       // the centre; -1: 400
  int32_t step = -1;                    // from the item before (or y 160); -1: 60
  const menu_item* sub_page = nullptr;  // opened by Enter
  uint8_t sub_selection = 0;
  int8_t push = 0;                      // negative: push this page first
  uint16_t id = id_plain;
};

}  // namespace flow
