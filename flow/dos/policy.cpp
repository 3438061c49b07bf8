#include "flow/policy.h"

namespace flow::policy {

const bool network_games = false;
const common::password_edition password_edition = common::password_edition::dos;
const uint8_t start_zone = 0;

const int max_frame_ticks = 8;
// Keyboard-driver codes: scan codes, Pause as 70h.
const session_key_codes session_keys = {0x01, 0x70, 0x39, 0x13, {0x12, 0x25, 0x10, 0x30, 0x21}, 0x1C, 0x0E};

const char* const music_extension = ".mus";
const bool remaps_avoid_255 = false;

}  // namespace flow::policy

namespace flow::policy {

// Cursor keys, Home and End as the keyboard driver gives them (E0h keys
// share the keypad's codes).
const menu_key_codes menu_keys = {0x48, 0x50, 0x4B, 0x4D, 0x47, 0x4F};
const bool literal_menu_texts = true;
const int notice_shadow_dx = 0, notice_shadow_dy = 6;
const int menu_tick_cap = 8;
const int map_tick_cap = 0;
const int32_t start_fade_length = 40;

void flicker_random_begin() {}
void flicker_random_end() {}

// Ticks of the 60 Hz timer.
const logo_timing logo_times = {4, 12, 180, 30, false};

}  // namespace flow::policy
