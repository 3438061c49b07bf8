/*
 * Loads a scene's tune at every start but the zone's tune just when the state byte holds something
 * else, then sets the volume.
 */
#include "flow/level_music.h"

#include "flow/policy.h"
#include "flow/session_platform.h"
#include "flow/zone_files.h"

#include <string>

namespace flow {
namespace {

std::string tune_name(music_kind kind, int zone_index) {
  const char* ext = policy::music_extension;
  if (kind == music_zone) return zone_file_name("game%2.2u", zone_index) + ext;
  return std::string(kind == music_password ? "password" : "gameover") + ext;
}

}  // namespace

uint32_t music_factor(music_kind kind) { return kind == music_zone ? 1 : 2; }

void start_level_music(uint8_t& state, music_kind kind, int zone_index, uint32_t saved_volume) {
  if (saved_volume == 0) return;
  const session_platform& p = current_platform();
  if (kind != music_zone || state != music_zone) {
    p.play_music(tune_name(kind, zone_index).c_str());
    state = kind;
  }
  // Multiplied before dividing to lose less in rounding: a saved volume of 100 gives 33 in play
  // and 66 in a scene.
  p.set_music_volume(saved_volume * music_factor(kind) / 3);
}

}  // namespace flow
