/*
 * Enters scores in the table that local_game_mode selects and packs both players' places into one
 * number, which the title screen takes apart again to choose its greeting.
 */
#include "flow/hall_of_fame.h"

#include "common/format.h"
#include "flow/player_names.h"

namespace flow {
namespace {

constexpr int greeting_text = 42, place_text = 43, first_place_word = 59;

// Enters one score: the place it took, or -1.
int enter(common::fame_entry (&table)[common::fame_places], const name_field& name, uint32_t score) {
  const int32_t signed_score = static_cast<int32_t>(score);
  for (int i = 0; i < common::fame_places; ++i) {
    // Only a higher entry is passed over, so a score equal to a stored one takes its place and
    // pushes it down.
    if (table[i].score > signed_score) continue;
    // Moves from the bottom up, so that no entry is overwritten before it has been copied.
    for (int k = common::fame_places - 1; k > i; --k) table[k] = table[k - 1];
    copy_name(table[i].name, name);
    table[i].score = signed_score;
    return i;
  }
  return -1;
}

uint32_t with_places(bool one, int place_one, bool two, int place_two) {
  uint32_t r = 0;
  if (one) r |= fame_player_one | uint32_t(place_one) << 4;
  if (two) r |= fame_player_two | uint32_t(place_two) << 8;
  return r;
}

}  // namespace

uint32_t fame_insert(game_records& r) {
  const game_settings& s = r.settings;
  auto& table = r.fame.entries[local_game_mode(s)];
  int one = enter(table, s.names[0], s.score[0]);
  int two = s.players >= 2 ? enter(table, s.names[1], s.score[1]) : -1;
  // Player one at place 1 moves to 2 when player two enters at 0 or 1; from the last place, 4, the
  // move gives 5 and the entry is gone.
  if (one >= 0 && two >= 0 && two <= one && ++one >= common::fame_places) one = -1;
  return with_places(one >= 0, one, two >= 0, two);
}

bool fame_both_entered(uint32_t result) { return (result & 0xF) == 3; }

// Also answers 1 when nobody entered, so test for an entry first.
int fame_entered_player(uint32_t result) { return (result & fame_player_one) ? 0 : 1; }

// Places 2 and 0 with both entered are packed as 0x023, from which this reads 2 and 0.
int fame_place(uint32_t result, int player) { return int(result >> (player ? 8 : 4)) & 0xF; }

std::string fame_line(const common::fame_entry& entry, int place) {
  return common::format_checked("%u. %s . . . %u",
                                {unsigned(place), name_of(entry.name), unsigned(entry.score)})
      .text;
}

std::string fame_greeting(lang_texts texts, const std::string& name) {
  return common::format_checked("%s, %s!", {texts[greeting_text], name}).text;
}

std::string fame_place_line(lang_texts texts, int place) {
  // The place counts from 0 here, unlike in fame_line: place 2 picks text 61.
  return common::format_checked(texts[place_text], {texts[first_place_word + place]}).text;
}

}  // namespace flow
