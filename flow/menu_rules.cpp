/*
 * Works out the title menu's decisions on plain values and reports the outcome, leaving the
 * display to the caller. The text, volume and device functions each handle one input, while a
 * start item and a password are two ways of filling the same game_settings.
 */
#include "flow/menu_rules.h"

#include "flow/policy.h"

#include <algorithm>
#include <cstring>

namespace flow {
namespace {

constexpr char backspace = 8, first_typed = 32, last_typed = 122;
constexpr uint32_t volume_max = 255, volume_step_size = 25;
constexpr int zone_levels = 10;
constexpr uint8_t new_lives = 4;

}  // namespace

bool type_into(name_field& text, const void* entry, const void*& last, char c) {
  size_t n = strnlen(text, name_length);
  if (c == backspace) {
    // Backspace also claims the entry, so the next character is added to what is left instead of
    // replacing it.
    last = entry;
    if (n == 0) return false;
    text[n - 1] = 0;
    return true;
  }
  if (c < first_typed || c > last_typed) return false;
  // Typing b into an entry that holds ANNA, after typing elsewhere, leaves just B.
  if (last != entry) n = 0;
  else if (n >= size_t(name_length)) return false;
  last = entry;
  if (n == 0 && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  text[n] = c;
  // Clears the rest of the field, so nothing of a replaced longer text remains.
  std::memset(text + n + 1, 0, sizeof text - n - 1);
  return true;
}

volume_step step_volume(uint32_t volume, int direction) {
  if ((direction < 0 && volume == 0) || (direction > 0 && volume >= volume_max)) return {volume, true};
  // Signed 64-bit arithmetic lets a step pass either end before the clamp: 10 - 25 = -15 becomes
  // 0, and 250 + 25 = 275 becomes 255.
  const int64_t next = int64_t(volume) + (direction < 0 ? -1 : 1) * int64_t(volume_step_size);
  return {uint32_t(std::clamp<int64_t>(next, 0, volume_max)), false};
}

int column_of(const uint8_t (&control)[2], int device) {
  for (int p = 0; p < 2; ++p)
    if (control[p] == device) return device_column[p];
  return device_idle_column;
}

// With control {2, 5}, giving device 5 to player 0 makes it {5, 2}: device 5 moves to 250 and
// device 2 to 550.
int assign_device(uint8_t (&control)[2], int device, int player, device_move (&moves)[2]) {
  if (control[player] == device) return 0;
  const int other = 1 - player;
  const int had = control[player];
  const bool swap = control[other] == device;
  control[player] = uint8_t(device);
  if (swap) control[other] = uint8_t(had);
  moves[0] = {device, device_column[player]};
  moves[1] = {had, swap ? device_column[other] : device_idle_column};
  return 2;
}

void start_game(game_settings& s, game_start kind) {
  s.zone = 0;
  s.level = 0;
  s.lives[0] = new_lives;
  if (kind == game_start::one_player) {
    s.players = 1;
    return;
  }
  s.players = 2;
  s.lives[1] = new_lives;
  s.rivalry = kind == game_start::rivalry || kind == game_start::network_rivalry;
  if (kind == game_start::network_team || kind == game_start::network_rivalry) s.network = 1;
}

password_outcome password_start(game_records& r, const char* typed, bool is_host) {
  const int index = common::find_password_text(r.passwords, typed);
  if (index < 0) return password_outcome::wrong;
  const common::password_record& p = r.passwords.records[index];
  const bool network = policy::network_games && p.network;
  // Returns before the settings are touched.
  if (network && !is_host) return password_outcome::network_page;
  game_settings& s = r.settings;
  s.players = p.mode == 1 ? 1 : 2;
  s.rivalry = p.mode == 3;
  s.zone = p.zone;
  // A record for zone 2, level 9 gives level 10, which becomes zone 3, level 0.
  s.level = uint8_t(p.level + 1);
  if (s.level >= zone_levels) {
    s.level = 0;
    ++s.zone;
  }
  s.lives[0] = s.lives[1] = new_lives;
  if (policy::network_games) s.network = network;
  return password_outcome::start;
}

}  // namespace flow
