/*
 * Holds the title menu as constant arrays of items, one array a page, closed by a
 * value-initialised item. Small constexpr builders fill the items; a link carries a pointer to its
 * target page and the index of the item selected there, counted from 0 with labels included.
 * Inserting an item therefore shifts the selections in the links to that page and the matching
 * constants in the header. Callers get a page's first item from the functions at the end and
 * follow the links from there.
 */
#include "flow/menu_tree.h"

#include "flow/policy.h"

namespace flow {
namespace {

constexpr int32_t full = 0x10000, half = 0x8000;
constexpr int8_t push = -1;

// Step comes before x here and in the next two builders, while the item stores x first: label(34,
// half, 30, 250) has step 30 and x 250.
constexpr menu_item label(int16_t text, int32_t scale = full, int32_t step = -1, int32_t x = -1) {
  return {item_label, {text}, scale, x, step};
}
constexpr menu_item action(int16_t text, uint16_t id, int32_t scale = full, int32_t step = -1, int32_t x = -1) {
  return {item_text, {text}, scale, x, step, nullptr, 0, 0, id};
}
constexpr menu_item link(int16_t text, const menu_item* page, uint8_t selection, int32_t scale = full,
                         int32_t step = -1, int32_t x = -1, uint16_t id = id_plain) {
  return {item_text, {text}, scale, x, step, page, selection, push, id};
}
// With a page the entry leads on, and push is set as in link; without one the field is 0. The cast
// keeps the conditional an int8_t, where a plain 0 would make it int.
constexpr menu_item entry(uint16_t id, int32_t step = -1, const menu_item* page = nullptr, uint8_t selection = 0) {
  return {item_entry, {}, full, -1, step, page, selection, page ? push : int8_t(0), id};
}
// Step precedes scale here, unlike in label.
constexpr menu_item item(uint8_t type, uint16_t id, int32_t step = -1, int32_t scale = full) {
  return {type, {}, scale, -1, step, nullptr, 0, 0, id};
}
// The item carries both a text number and a literal; policy::literal_menu_texts tells which a
// build shows. Lines with a null literal have the number alone.
constexpr menu_item named(int16_t text, const char* literal, int32_t scale, int32_t step, int32_t x,
                          uint16_t id = id_plain, uint8_t type = item_label) {
  return {type, {text, literal}, scale, x, step, nullptr, 0, 0, id};
}
constexpr menu_item back(int32_t step = -1, int16_t text = 18, int32_t scale = half) {
  return action(text, id_back, scale, step);
}
constexpr menu_item end() { return {}; }

// The pages link in circles, so linked arrays need a declaration before their first use. extern
// permits one without a size; the unnamed namespace still keeps the names internal to this file.
extern const menu_item new_game_local[], new_game_network[], one_player[], two_players[], game_kind[],
    password[], wrong_password[], volume[], controls_local[], controls_network[], fame_one[], fame_team[],
    fame_rivalry[], credits[], quit[], network_name[], host[], guest[], network_password[];

// The main menu reaches the build's own new-game and controls pages.
const menu_item main[] = {
    link(39, policy::network_games ? new_game_network : new_game_local, 1),
    link(1, password, 1),
    link(30, volume, 2),
    link(33, policy::network_games ? controls_network : controls_local, 3),
    link(40, fame_one, 6),
    link(41, credits, 10),
    end(),
};

const menu_item new_game_local[] = {
    label(24), link(25, one_player, 2, full, 90), link(26, two_players, 2), back(), end(),
};
// Item 1 must stay a choice in both new-game pages, since the main menu opens either with
// selection 1.
const menu_item new_game_network[] = {
    label(24), link(25, one_player, 2, full, 90), link(26, two_players, 2), link(11, network_name, 2),
    back(), end(),
};

const menu_item one_player[] = {
    label(13), label(16, half, 90), entry(id_one_player, 60), action(17, id_one_player, half, 90),
    back(48), end(),
};

// Opened with selection 2, the first name entry: the title is 0 and the label above the entry 1.
// Both entries and the link go to game_kind with its item 1 selected.
const menu_item two_players[] = {
    label(19),
    label(22, half),
    entry(id_player_one_name, -1, game_kind, 1),
    label(23, half),
    entry(id_player_two_name, -1, game_kind, 1),
    link(17, game_kind, 1, half, 54),
    back(42),
    end(),
};

const menu_item game_kind[] = {
    label(19), action(20, id_team, full, 120), action(21, id_rivalry), back(120), end(),
};

const menu_item password[] = {
    label(29), entry(id_password, 90, wrong_password, 1), back(), end(),
};

const menu_item wrong_password[] = {
    label(27), action(28, id_back, full, 90), end(),
};

// The main menu opens this on item 2, the music scale; the knobs after the scales are not
// selectable.
const menu_item volume[] = {
    label(30),
    named(31, nullptr, full, 90, -1, id_volume_label),
    item(item_scale, id_music_scale),
    item(item_knob, id_music_knob, 0),
    named(32, nullptr, full, 60, -1, id_volume_label),
    item(item_scale, id_effects_scale),
    item(item_knob, id_effects_knob, 0),
    back(),
    end(),
};

// The controls page: the column headings of the players, then the devices
// (the arguments: those after the first three).
#define CONTROLS_PAGE(...)                                                                        \
  {                                                                                                 \
    label(33, half, 30), label(34, half, 30, 250), label(35, half, 0, 550),                            \
        item(item_device, id_first_device + 0, 84), item(item_device, id_first_device + 1, 60),        \
        item(item_device, id_first_device + 2, 84), __VA_ARGS__ back(60), end(),                              \
  }
// The argument brings its own trailing comma because the macro puts back(60) straight after it;
// with no argument, as below, no stray comma is left.
const menu_item controls_local[] = CONTROLS_PAGE(item(item_device, id_first_device + 3, 48),);
const menu_item controls_network[] = CONTROLS_PAGE();
#undef CONTROLS_PAGE

// A hall-of-fame page: its title, the five lines of its table, the links to
// the two other tables (left, right) and the back item.
#define FAME_PAGE(table, title, left_text, left, left_selection, right_text, right, right_selection) \
  {                                                                                                \
    label(title, half, 6),                                                                         \
    item(item_fame, id_fame_line + 16 * table + 0, 48),                                            \
    item(item_fame, id_fame_line + 16 * table + 1, 60),                                            \
    item(item_fame, id_fame_line + 16 * table + 2, 60),                                            \
    item(item_fame, id_fame_line + 16 * table + 3, 60),                                            \
    item(item_fame, id_fame_line + 16 * table + 4, 60),                                            \
    link(left_text, left, left_selection, half, 60, 280),                                          \
    link(right_text, right, right_selection, half, 0, 520),                                        \
    back(30),                                                                                      \
    end(),                                                                                         \
  }
const menu_item fame_one[] = FAME_PAGE(0, 37, 36, fame_team, 7, 38, fame_rivalry, 7);
const menu_item fame_team[] = FAME_PAGE(1, 36, 37, fame_one, 7, 38, fame_rivalry, 6);
const menu_item fame_rivalry[] = FAME_PAGE(2, 38, 37, fame_one, 6, 36, fame_team, 6);
#undef FAME_PAGE

// The credits' names are language texts 103-107 in the Windows build.
const menu_item credits[] = {
    label(41, full, 0),
    named(65, nullptr, half, 36, 260),
    named(103, "Mira Holloway", full, 24, 540),
    named(66, nullptr, half, 48, 280),
    named(104, "Tomas Renner", full, 24, 520),
    named(67, nullptr, half, 48, 260),
    named(105, "Ilse Varga", full, 24, 540),
    named(106, "Petr Solan", full, 60, 540),
    named(68, nullptr, half, 48, 320),
    named(107, "Nadia Osk", full, 24, 580),
    back(54),
    end(),
};

const menu_item quit[] = {
    label(12), action(14, id_leave, full, 120, 300), action(15, id_back, full, 0, 500), end(),
};

// The "Ok" of the greetings is language text 108 in the Windows build.
constexpr menu_item greeting_ok(int32_t step) {
  // The page stays null, yet a selection is given: index 8 is the back item in all three fame
  // pages, as one macro lays them out.
  return {item_text, {108, "Ok"}, full, -1, step, nullptr, fame_back_selection, 0, id_greeting_ok};
}
constexpr menu_item greeting(int kind, int player, int32_t scale, int32_t step) {
  return {item_greeting, {}, scale, -1, step, nullptr, 0, 0, greeting_id(kind, player)};
}

const menu_item greeting_one[] = {
    greeting(0, 0, full, -1), greeting(1, 0, half, -1), label(64), greeting_ok(120), end(),
};

// Each player takes three items, two greetings and label 64, which puts the Ok at index 6.
#define GREETING_BOTH(first, second)                                                                   \
  {                                                                                                  \
    greeting(2, first, full, 12), greeting(3, first, half, 30), label(64, full, 48),                   \
        greeting(2, second, full, 96), greeting(3, second, half, 30), label(64, full, 48), greeting_ok(105), \
        end(),                                                                                       \
  }
const menu_item greeting_both_one_first[] = GREETING_BOTH(0, 1);
const menu_item greeting_both_two_first[] = GREETING_BOTH(1, 0);
#undef GREETING_BOTH

const menu_item network_name[] = {
    label(11), label(16, half, 90), entry(id_network_name, 60), action(17, id_network_name, half, 90),
    back(48), end(),
};

const menu_item host[] = {
    label(11), action(20, id_network_team, full, 120), action(21, id_network_rivalry), back(120), end(),
};

// Three labels come first, so the action is item 3, as guest_selection says; network_password has
// four and opens on item 4.
const menu_item guest[] = {
    label(69), label(70), label(71, full, 90), action(28, id_network_team, full, 90), end(),
};

const menu_item network_password[] = {
    label(51, full, 30), label(52, full, 60), label(53, full, 60), label(54, full, 60),
    action(28, id_back, full, 90), end(),
};

}  // namespace

bool selectable(uint8_t type) {
  return type == item_text || type == item_scale || type == item_entry || type == item_device;
}

const menu_item* main_menu() { return main; }
const menu_item* quit_page() { return quit; }

const menu_item* fame_page(int table) {
  static const menu_item* const pages[] = {fame_one, fame_team, fame_rivalry};
  // The array's order must match the table number given to FAME_PAGE. A table outside 0-2 answers
  // the one-player page: fame_page(3) gives fame_one.
  return pages[table >= 0 && table < 3 ? table : 0];
}

const menu_item* greeting_page_one() { return greeting_one; }
const menu_item* greeting_page_both(int first) { return first ? greeting_both_two_first : greeting_both_one_first; }
const menu_item* host_page() { return host; }
const menu_item* guest_page() { return guest; }
const menu_item* network_password_page() { return network_password; }

}  // namespace flow
