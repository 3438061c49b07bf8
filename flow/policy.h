// The few things in which the game flow differs between the Windows and the
// DOS build. Each build defines them once (win/, dos/); the shared code names
// the policy, never the numbers.
#pragma once

#include "common/password_table.h"

#include <cstdint>

namespace flow {
struct session_platform;
}

namespace flow::policy {

// ---- the records of a game
// Whether game_settings' network byte takes part (Windows only).
extern const bool network_games;
// The built-in password table and its lookup.
extern const common::password_edition password_edition;
// The zone index of the settings at program start.
extern const uint8_t start_zone;

// ---- the frame
// The most ticks one frame runs (the clock's cap).
extern const int max_frame_ticks;

// The keys the session handles, in the build's key codes (Windows virtual
// keys; DOS keyboard-driver codes of the same physical keys).
struct session_key_codes {
  uint8_t escape, pause, space, restart;
  uint8_t quit[5];   // E, K, Q, B, F
  uint8_t enter, backspace;
};
extern const session_key_codes session_keys;

// The character a key types (with Shift or without), 0 for none.
char key_char(uint8_t key, bool shift);

// ---- the zone's files
// The 768-byte palette of a picture file (Windows: the picture's own; DOS:
// the file's last 768 bytes). False, the palette unchanged, when the file is
// missing or holds none.
bool zone_palette(const char* name, uint8_t* palette);
// Extension of the music files.
extern const char* const music_extension;
// Whether the zone's remap tables are kept clear of palette entry 255, which
// the Windows screen does not let the game set.
extern const bool remaps_avoid_255;

// ---- the platform library
// The zone session's operations over the build's library.
const session_platform& platform();
// The screens' operations over it: flow/screen_library.h.

// ---- the screens around the game
// The title menu's keys beyond the session's (same code kinds).
struct menu_key_codes {
  uint8_t up, down, left, right, home, end;
};
extern const menu_key_codes menu_keys;
// Whether the few menu lines that carry a text of their own ("Ok", the
// credits' names) show it (DOS) instead of their language text (Windows).
extern const bool literal_menu_texts;
// Where the title screen's notice draws its shadow, from its glyphs.
extern const int notice_shadow_dx, notice_shadow_dy;
// The most ticks a pass of the title menu runs, and of the map screen and
// the ending (0: as many as have passed).
extern const int menu_tick_cap, map_tick_cap;
// The fade to black when the title menu starts a game.
extern const int32_t start_fade_length;
// Around the map's flicker, which draws its random numbers from the entropy
// source in the Windows build (and leaves the seeded generator selected),
// from the current source in the DOS build.
void flicker_random_begin();
void flicker_random_end();
// The logo's waits and fades, in fade_length units, and whether a key jumps
// to the last fade-out (Windows) instead of ending only the wait it falls in.
struct logo_timing {
  int32_t first_wait, fade_in, hold, fade_out;
  bool key_ends_logo;
};
extern const logo_timing logo_times;
// Sets the game clock the logo and everything after it runs on (the DOS
// timer at 60 Hz; nothing in the Windows build).
void start_logo_clock();

}  // namespace flow::policy
