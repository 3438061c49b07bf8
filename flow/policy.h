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

}  // namespace flow::policy
