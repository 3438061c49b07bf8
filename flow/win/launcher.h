// The launcher window of the demonstration edition: a picture with
// twinkling stars, a list of five levels, one or two players, team or
// rivalry, "Sounds off", and the buttons Quit, Help and Play. It shows
// before every game; Play fills the game's choices, Quit ends the program.
#pragma once

#include "flow/zone_session.h"
#include "platform/win32/types.h"

#include <cstdint>

namespace flow {

enum class launcher_end {
  quit,
  play,
  failed,   // the window or its files could not be had: a "Game error" box was shown
};

// Shows the launcher until Play or Quit. Play fills zone, level, players,
// rivalry and sound_on and keeps the choices for the next showing; a window
// that cannot open (text 91) or files that cannot be read (text 90 with the
// archive's name) are told in a "Game error" box.
launcher_end run_launcher(lang_texts texts, uint8_t* zone, uint8_t* level, uint8_t* sound_on, uint8_t* players,
                          uint8_t* rivalry);

// The window's message pre-hook: Play and Quit end the launcher, Help opens
// "korva.nfo" in the text viewer. Always answers 0.
win32::LRESULT launcher_command(win32::HWND window, win32::UINT message, win32::WPARAM wparam,
                                win32::LPARAM lparam);

// ---- the pieces of the launcher that tests look at on their own

struct launcher_level {
  const char* text;
  uint8_t zone, level;
};
constexpr int launcher_level_count = 5;
extern const launcher_level launcher_levels[launcher_level_count];

// What Play reads from the controls, and what it gives the game.
struct launcher_checks {
  bool two_players = false, rivalry = false, sounds_off = false;
  int entry = -1;   // the list's choice; -1 (CB_ERR) for none
};
struct launcher_choice {
  uint8_t zone, level, sound_on, players, rivalry;
};
// Zone and level change only when the entry is one of the five.
void apply_play(const launcher_checks& checks, launcher_choice& choice);

// A star: its sprite, its phase (16.16, 0 to below 2.0) and speed.
struct launcher_star {
  int slot = 0;
  int32_t phase = 0, speed = 0;
};
// The frame (mask 0-6) of a phase: up while below 1.0, then down.
int star_frame(int32_t phase);
// One tick: the phase moves on; true when it passed 2.0 and went round,
// so the star moves to a new place.
bool star_step(launcher_star& star);
// The ticks one pass runs for the time it waited, the rest kept for the next.
int launcher_ticks(int32_t& remainder, int32_t elapsed);

}  // namespace flow
