// The cheat codes: letters typed during a level are matched against six
// stored words; a finished word has its effect on the running level.
#pragma once

#include <cstdint>
#include <span>

namespace flow {

constexpr int cheat_count = 6;
constexpr int cheat_text_size = 12;

enum cheat_code : int8_t {
  cheat_time = 0,    // 100 seconds more while under 900 remain
  cheat_lives = 1,   // every player to 9 lives
  cheat_keys = 2,    // every key colour a player lacks
  cheat_exit = 3,    // the level ends as won
  cheat_doors = 4,   // every heavy door opens
  cheat_lifts = 5,   // every lift is called
};

constexpr int cheat_none = -1;     // fits no code
constexpr int cheat_prefix = -2;   // the beginning of a longer code

// The letters typed so far in a level; the session empties it at every
// level start.
struct typed_text {
  char text[cheat_text_size] = {};
  uint8_t length = 0;
};

// The index of the code that equals the text, cheat_prefix when the text
// begins a longer code, else cheat_none.
int cheat_match(const char* text, int length);

// Appends a letter and matches the whole text: a prefix keeps it, anything
// else empties it (so a code is typed from its beginning). The answer is
// cheat_match's.
int cheat_type(typed_text& t, char letter);

// A key of the frame: its character without Shift (so always lower case)
// goes to cheat_type when it is a letter. Other keys leave the text and
// answer cheat_none.
int cheat_key(typed_text& t, uint8_t key);

// The session's bytes that the exit code changes.
constexpr uint8_t player_reached_exit = 2;   // a player_state value
struct cheat_session {
  std::span<uint8_t> player_state;   // one a player of the game
  uint8_t& players_in_play;
};

// Applies a code's effect to the level (other values do nothing). The exit
// code marks every player as having reached the exit with none left in
// play, so the next play frame ends the level as won.
void cheat_apply(int code, const cheat_session& session);

}  // namespace flow
