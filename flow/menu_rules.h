// The title menu's decisions that need no screen: what a typed key does to
// a text entry, the volume steps, the control devices' columns, and what a
// password or a start item puts in game_settings.
#pragma once

#include "flow/game_records.h"
#include "flow/player_names.h"

#include <cstdint>

namespace flow {

// ---- text entries (player names, the password): 8 characters at most
// Applies the character `c` typed into the entry `entry` (any identity of
// the entry) whose text is `text`; `last` remembers the entry typed into
// last. A character 32-122 is added while the text holds fewer than 8, and
// starts the text anew when the last character went to another entry; at
// position 0 it becomes upper case. Backspace (8) takes the last character
// off. True when the text changed.
bool type_into(name_field& text, const void* entry, const void*& last, char c);

// ---- volumes 0-255, 25 a step: Left (-1) and Right (+1)
struct volume_step {
  uint32_t volume;
  bool refused;   // already at 0 going down, or at 255 going up
};
volume_step step_volume(uint32_t volume, int direction);

// ---- control devices: the icon columns of player one and two, and the rest
constexpr int device_column[2] = {250, 550};
constexpr int device_idle_column = 400;
// The column device d's icon stands in.
int column_of(const uint8_t (&control)[2], int device);

struct device_move {
  int device = -1;
  int x = 0;
};
// Gives device d to `player` (0 Left, 1 Right): the icon of d moves to the
// player's column; the device the player had moves to the middle, or to
// the other player when d was the other player's (they swap). Answers the
// number of icons to move (0 when d is already the player's).
int assign_device(uint8_t (&control)[2], int device, int player, device_move (&moves)[2]);

// ---- starting a game
enum class game_start : uint8_t { one_player, team, rivalry, network_team, network_rivalry };
// The settings of a new game of that kind at zone 0, level 0, 4 lives.
void start_game(game_settings& s, game_start kind);

enum class password_outcome : uint8_t {
  wrong,          // no record has the text: the wrong-password page opens
  start,          // the settings start the level after the record's
  network_page,   // a network password typed on the guest (Windows build)
};
// Looks the typed text up (exactly, an empty text matching nothing). A match
// starts the record's kind of game at the level after it, the next zone's
// first level after a zone's tenth. In the Windows build a network record
// starts a network game on the host and sends the guest to its page.
password_outcome password_start(game_records& r, const char* typed, bool is_host);

}  // namespace flow
