/*
 * Reaches the network through one table of functions. Its default entries report failure or do
 * nothing, so callers need no null check. play_game puts the table's calls around play only when
 * the network setting is on.
 */
#include "flow/win/net_game.h"

#include "winlib/app_frame.h"

namespace flow {
namespace {

constexpr int text_no_link = 109;

bool no_link(lang_texts texts, uint8_t&) {
  winlib::error_box("Game error", texts[text_no_link]);
  return false;
}
bool no_connection() { return false; }
void nothing() {}

net_game_ops ops{no_link, no_connection, no_connection, nothing, nothing};

}  // namespace

const net_game_ops& net_game() { return ops; }

net_game_ops bind_net_game(const net_game_ops& next) {
  net_game_ops before = ops;
  ops = next;
  return before;
}

zone_result play_game(game_records& records, lang_texts texts, zone_result (*play)(game_records&, lang_texts)) {
  if (!records.settings.network) return play(records, texts);
  if (!ops.connect_screen()) return result_link_failed;
  // The two failures differ: error_screen follows a failed exchange, but not a failed
  // connect_screen.
  if (!ops.start_exchange()) {
    ops.error_screen();
    return result_link_failed;
  }
  const zone_result result = play(records, texts);
  // A played network game ends with exactly one of the two calls, chosen by its result.
  if (result == result_link_failed) ops.error_screen();
  else ops.close_game();
  return result;
}

}  // namespace flow
