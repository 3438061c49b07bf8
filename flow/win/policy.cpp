/*
 * Supplies the Windows choices that the shared game code asks for: key codes, frame caps, palette
 * reading and the random selection used for flicker.
 */
#include "flow/policy.h"

#include "winlib/clock.h"
#include "winlib/input.h"
#include "winlib/picture.h"

#include <cstring>

namespace flow::policy {

const bool network_games = true;
const common::password_edition password_edition = common::password_edition::windows;
const uint8_t start_zone = 1;

// 11 ticks of 1114 make 12254 clock units, about 0.187 s, the last whole tick below 0.2 s.
const int max_frame_ticks = 11;   // 0.2 s of 1114/65536 s ticks
const session_key_codes session_keys = {0x1B, 0x13, 0x20, 'R', {'E', 'K', 'Q', 'B', 'F'}, 0x0D, 0x08};

char key_char(uint8_t key, bool shift) { return winlib::key_to_char(key, shift ? 1 : 0); }

bool zone_palette(const char* name, uint8_t* palette) {
  common::pcx_image image;
  // Only a full palette of 256 colours at 3 bytes each is taken; on failure the caller's buffer
  // stays untouched.
  if (!winlib::pcx_read(name, image) || image.palette.size() != 768) return false;
  std::memcpy(palette, image.palette.data(), 768);
  return true;
}

const char* const music_extension = ".mod";
const bool remaps_avoid_255 = true;

}  // namespace flow::policy

namespace flow::policy {

const menu_key_codes menu_keys = {0x26, 0x28, 0x25, 0x27, 0x24, 0x23};
const bool literal_menu_texts = false;
const int notice_shadow_dx = 0, notice_shadow_dy = 0;
const int menu_tick_cap = 8;
const int map_tick_cap = 11;                 // 0.2 s
const int32_t start_fade_length = 43690;     // two thirds of a second

// The end call selects 1 whatever was selected before the begin call, so these pairs do not nest.
void flicker_random_begin() { winlib::rnd_select(0); }
void flicker_random_end() { winlib::rnd_select(1); }

// Seconds of the game clock (16.16).
const logo_timing logo_times = {6554, 13107, 163840, 32768, true};
void start_logo_clock() {}

}  // namespace flow::policy
