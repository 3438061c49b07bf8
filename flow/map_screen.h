// The map of the world before each zone and once more after the last: the
// zone's name and a text about it that dissolves into a second one, the
// map's decorations, and a swarm of sparkles flying from the place of the
// zone just played to the one about to be played.
#pragma once

#include "flow/game_records.h"
#include "flow/zone_session.h"

namespace flow {

// Shows the map for the zone of `records.settings` (0-4, 5 after the last
// zone) until a key (or Esc at once) fades it to black: the first key
// dissolves the second text in. Answers 1, or 0 when the network link of a
// network game failed. A zone outside 0-5 ends it at once.
int run_map_screen(game_records& records, lang_texts texts);

}  // namespace flow
