// The title menu's pages, as both builds show them; the Windows build adds
// its network pages and shows one joystick fewer.
#pragma once

#include "flow/menu_items.h"

namespace flow {

const menu_item* main_menu();
// Opened by Esc on the main menu, with its leave choice selected.
const menu_item* quit_page();
constexpr int quit_selection = 1;
// The hall-of-fame page of table 0-2 (one player, team, rivalry), and the
// selection of its back item.
const menu_item* fame_page(int table);
constexpr int fame_back_selection = 8;
// The greeting after a game that entered the hall of fame: for one player
// who entered, or for both with player `first` (0 or 1) first.
const menu_item* greeting_page_one();
const menu_item* greeting_page_both(int first);
// The network pages of the Windows build: the host's and the guest's page
// after the network name, and the page of a network password typed on the
// guest, with the selection each opens with.
const menu_item* host_page();
constexpr int host_selection = 1;
const menu_item* guest_page();
constexpr int guest_selection = 3;
const menu_item* network_password_page();
constexpr int network_password_selection = 4;

}  // namespace flow
