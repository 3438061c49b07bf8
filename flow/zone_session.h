// The zone session: the main loop of both games. It loads a zone's
// resources once, then plays its levels one pass at a time: set-up, the
// frame loop with its ticks, pause, cheats and messages, the password and
// game-over scenes, and the freeing of each level and at last of the zone.
#pragma once

#include "flow/cheats.h"
#include "flow/game_records.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace flow {

// The language texts by index; an index the file does not hold reads as "".
struct lang_texts {
  const char* const* text = nullptr;
  size_t count = 0;
  const char* operator[](int index) const {
    return index >= 0 && size_t(index) < count && text[index] ? text[index] : "";
  }
};

// What play_zone answers.
enum zone_result : uint8_t {
  result_zone_finished = 0,
  result_game_over = 1,
  result_quit = 2,
  result_link_failed = 3,
};

enum session_phase : uint8_t {
  phase_play = 0,
  phase_fading = 1,
  phase_ending = 2,
  phase_pause_menu = 4,
  phase_pause = 5,
  phase_password = 6,
  phase_game_over = 7,
};

enum level_end_kind : uint8_t {
  end_lost = 0,
  end_won = 1,
  end_quit = 2,
  end_restart = 3,
  end_password = 4,
  end_game_over = 5,
};

// A player's part in the current level.
enum player_part : uint8_t {
  part_absent = 0,
  part_playing = 1,
  part_exit = 2,    // reached the exit
  part_died = 3,
};

// The record of one play_zone call.
struct zone_session {
  game_records& records;
  lang_texts texts;

  uint32_t saved_music_volume = 0, saved_effects_volume = 0;
  uint8_t music_state = 255;     // music_kind
  uint8_t phase = phase_play;
  uint8_t music_factor = 1;
  uint8_t level_end = end_lost;
  uint8_t result = result_zone_finished;
  bool more_levels = true;
  bool frame_loop = false;

  uint8_t player_state[2] = {};  // player_part by player number
  uint8_t players_in_play = 0;
  uint8_t deaths[2] = {};        // died in this frame
  uint8_t frame_deaths = 0;

  int16_t message_slot = -1;     // object_table slot of the session's text
  int password_index = -1;       // the record the password scene shows
  int32_t level_time = 150;      // seconds
  int32_t scene_countdown = 0;   // ticks
  int clip_height = 528;
  int32_t end_countdown = 0;     // ticks
  int32_t fade_factor = 0x10000; // 16.16
  typed_text typed;

  // Network games: the controls read here and those from the other
  // machine, and the host's message of the frame, sent at its end.
  uint8_t local_controls = 0, remote_controls = 0;
  uint8_t frame_state[4] = {};
  uint8_t frame_state_size = 0;

  std::string level_name;        // the file of the current level
  char names[2][9] = {};         // the players' names, terminated

  zone_session(game_records& r, lang_texts t) : records(r), texts(t) {}
};

// Watches the session: called at the end of every frame with the ticks it
// ran (nothing watches in the game; tests and tools bind one). Answers the
// observer bound before.
using frame_observer = void (*)(const zone_session& s, int ticks);
frame_observer bind_frame_observer(frame_observer observer);

// Plays the zone of `records.settings` from its level on: advances the level,
// spends lives and raises the progress of the game's kind. The caller has
// loaded the texts, opened the archive, the screen (800x600, 8 bits) and the
// sound system.
zone_result play_zone(game_records& records, lang_texts texts);

}  // namespace flow
