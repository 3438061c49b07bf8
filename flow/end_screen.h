// The closing scene after the last zone: the ending's picture and tune, two
// lines of text, a large translucent picture and seven flickering flames,
// until a key fades it to black.
#pragma once

#include "flow/game_records.h"
#include "flow/zone_session.h"

namespace flow {

// Answers 1, or 0 when the network link of a network game failed.
int run_end_screen(game_records& records, lang_texts texts);

}  // namespace flow
