// The hall of fame: entering the players' scores after a game that ended
// in it, the answer that tells the title menu whom to greet, and the texts
// of its table lines and greetings.
#pragma once

#include "common/fame_table.h"
#include "flow/game_records.h"
#include "flow/zone_session.h"

#include <cstdint>
#include <string>

namespace flow {

// What fame_insert answers: bit 0 player one entered, bit 1 player two;
// bits 4-7 player one's place, bits 8-15 player two's (from 0; 0 when the
// player did not enter).
constexpr uint32_t fame_player_one = 1, fame_player_two = 2;

// Enters the players of `r.settings` in the table of the game's kind (a
// one-player game uses table 0 whatever its rivalry byte holds). Each score
// goes above the first entry it is not below (signed, so scores of 2^31 or
// more never enter), pushing the fifth out. Player two goes after player
// one; when player two lands at or above player one's new entry, the answer
// follows that entry down, and forgets player one when it drops out.
uint32_t fame_insert(game_records& r);

// The answer as the greeting reads it: both players entered when the low
// four bits hold 3; each place is read as four bits.
bool fame_both_entered(uint32_t result);
// The player (0 or 1) who entered when only one did.
int fame_entered_player(uint32_t result);
int fame_place(uint32_t result, int player);

// "%u. %s . . . %u": the place from 1, the name, the score.
std::string fame_line(const common::fame_entry& entry, int place);
// "%s, %s!" with language text 42 and the name.
std::string fame_greeting(lang_texts texts, const std::string& name);
// Language text 43 filled with the place as a word (text 59 + place).
std::string fame_place_line(lang_texts texts, int place);

}  // namespace flow
