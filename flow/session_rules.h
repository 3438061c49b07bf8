// The zone session's decisions: how many ticks a frame runs, who won a
// level, when the game is over, the death message, and what a level's end
// leads to. Plain functions over the session record, the same in both builds.
#pragma once

#include "flow/zone_session.h"

#include <cstdint>
#include <string>

namespace flow {

// The ticks a frame runs: at least 1, at most the build's cap.
int frame_ticks(int32_t elapsed_ticks);

// Whether a level whose players are all out of play was won: the one
// player reached the exit; in a team game nobody died; in a rivalry game
// somebody reached the exit.
bool level_won(int players, bool rivalry, const uint8_t player_state[2]);

// Whether the game is over after a level lost or restarted: the one player
// or, in a team game, either player has no lives left; in a rivalry game
// both have none.
bool game_is_over(int players, bool rivalry, const uint8_t lives[2]);

// The message of a frame in which somebody died: text 6 once the timer shows
// 0 seconds; otherwise text 3, with two players followed by a name: q is
// player one, or player two when player one is not in the level; the name is
// q's when q died in this frame, else the other player's; when both died,
// text 5 and the other player's name follow on a second line.
std::string death_message(const lang_texts& texts, int players, const uint8_t player_state[2],
                          const uint8_t died[2], int32_t timer_seconds, const char (*names)[9]);

// The password record of the level just won in the session's kind of game,
// or -1.
int won_level_password(const zone_session& s);

// After a level's frame loop: the phase, level and result of the next pass,
// by the level's end.
void decide_next_pass(zone_session& s);

// A play level, a password scene or a game-over scene by the phase.
bool is_scene_phase(uint8_t phase);

}  // namespace flow
