/*
 * Collects typed letters, compares them with a table of code words and carries out the effect of a
 * code. Keys pass from cheat_key through cheat_type to cheat_match, whose result says whether the
 * text is a whole word, the beginning of one or neither. The typed text belongs to the caller and
 * lasts between calls. cheat_apply is separate and works on the world's global lists and the
 * session it is given.
 */
#include "flow/cheats.h"

#include "flow/policy.h"
#include "world/class_lists.h"
#include "world/level_timer.h"
#include "world/messages.h"
#include "world/object_table.h"
#include "world/player.h"
#include "world/status_panel.h"

#include <cstring>

namespace flow {
namespace {

struct cheat_record {
  char text[cheat_text_size];   // not terminated
  uint8_t length;
};

// A word's position is the code cheat_match returns, so reordering entries changes the code each
// word yields.
constexpr cheat_record cheat_table[cheat_count] = {
    {{'f', 'o', 'x', 'b', 'a', 'd', 'g', 'e', 'r'}, 9},
    {{'c', 'o', 'b', 'a', 'l', 't', 'm', 'o', 'o', 'n'}, 10},
    {{'s', 'n', 'o', 'w', 'q', 'u', 'i', 'l', 't'}, 9},
    {{'b', 'r', 'i', 'c', 'k', 'f', 'j', 'o', 'r', 'd'}, 10},
    {{'t', 'a', 'p', 'i', 'r', 'v', 'o', 'r', 't', 'e', 'x'}, 11},
    {{'m', 'a', 'n', 'g', 'o', 'd', 'r', 'i', 'z', 'e', 'l'}, 11},
};

constexpr int time_limit_seconds = 900;
constexpr int time_bonus_seconds = 100;
constexpr int key_colours = 8;
constexpr int lives_given = 9;   // player_add_life stops at 9

template <class F>
void for_each_player(F&& f) {
  for (world::game_object* p : world::player_list.items)
    if (p) f(static_cast<world::player&>(*p));
}

}  // namespace

int cheat_match(const char* text, int length) {
  int result = cheat_none;
  if (!text || length < 0) return result;
  for (int i = cheat_count - 1; i >= 0; --i) {
    const cheat_record& r = cheat_table[i];
    if (r.length == length && std::memcmp(r.text, text, r.length) == 0) return i;
    // A prefix is only remembered, as an entry still to come may match in full. "tap" ends as
    // cheat_prefix; a length of 0 does too.
    if (r.length > length && std::memcmp(r.text, text, length) == 0) result = cheat_prefix;
  }
  return result;
}

int cheat_type(typed_text& t, char letter) {
  // A text that already fills the record cannot begin any code; start anew
  // rather than write past it.
  if (t.length >= cheat_text_size) t.length = 0;
  t.text[t.length++] = letter;
  int result = cheat_match(t.text, t.length);
  // Cleared after a full match and after a miss. The letter that caused the miss is dropped as
  // well, so "ffoxbadger" finds nothing: the second "f" empties the text and "oxbadger" starts no
  // code.
  if (result != cheat_prefix) t.length = 0;
  return result;
}

int cheat_key(typed_text& t, uint8_t key) {
  const char c = policy::key_char(key, false);
  // Other keys return before the text is touched, so they do not interrupt a word half typed.
  if (c < 'a' || c > 'z') return cheat_none;
  return cheat_type(t, c);
}

void cheat_apply(int code, const cheat_session& session) {
  switch (code) {
    case cheat_time:
      // The limit is tested before adding: at 899 seconds the bonus is still given, at 900 it is
      // not.
      if (world::timer_seconds(world::level_timer) < time_limit_seconds)
        world::timer_add(world::level_timer, time_bonus_seconds);
      break;
    case cheat_lives:
      for_each_player([](world::player& p) {
        for (int i = 0; i < lives_given; ++i) world::player_add_life(p);
      });
      break;
    case cheat_keys:
      for_each_player([](world::player& p) {
        // Only missing colours are added, so a key already held is not doubled.
        for (int colour = 0; colour < key_colours; ++colour)
          if (!world::panel_has(p.panel, world::panel_key, colour)) world::panel_add(p.panel, world::panel_key, colour);
      });
      break;
    case cheat_exit:
      for (uint8_t& state : session.player_state) state = player_reached_exit;
      session.players_in_play = 0;
      break;
    case cheat_doors:
      for (int i = world::heavy_door_list.count - 1; i >= 0; --i)
        if (auto* door = world::heavy_door_list.at(i)) door->message(world::msg_open, 0);
      break;
    case cheat_lifts:
      for (int i = 0; i < world::object_table.count; ++i)
        if (auto* o = world::man_at(i); o && o->kind == world::kind_lift) o->message(world::msg_lift, 0);
      break;
    default:
      break;
  }
}

}  // namespace flow
