// The music of each kind of level: the zone's tune runs on from level to
// level; the password and game-over scenes start their own, after which the
// zone's tune starts again.
#pragma once

#include <cstdint>

namespace flow {

// What the music player holds.
enum music_kind : uint8_t { music_zone = 0, music_password = 1, music_game_over = 2, music_none = 255 };

// Starts the music of a level of `kind` unless it already plays, at saved
// volume x factor / 3: factor 1 for play, 2 for the scenes. With a saved
// volume of 0 nothing is loaded.
void start_level_music(uint8_t& state, music_kind kind, int zone_index, uint32_t saved_volume);

// The music factor of a kind of level.
uint32_t music_factor(music_kind kind);

}  // namespace flow
