// The records a game program keeps while it runs: the settings of the game,
// the progress of each kind of game, the level passwords and the hall of
// fame. The game main reads and writes them around each game; the zone
// session and the screens work on them.
#pragma once

#include "common/fame_table.h"
#include "common/level_progress.h"
#include "common/password_table.h"
#include "flow/game_settings.h"

namespace flow {

struct game_records {
  game_settings settings;
  common::level_progress progress;
  common::password_table passwords;
  common::fame_table fame;
};

// The build's values at program start: its start settings, no progress, its
// built-in password table (texts empty) and the built-in hall of fame.
game_records start_records();

// The program's records.
extern game_records records;

}  // namespace flow
