#include "flow/policy.h"

namespace flow::policy {

const bool network_games = false;
const common::password_edition password_edition = common::password_edition::dos;
const uint8_t start_zone = 0;

const int max_frame_ticks = 8;
// Keyboard-driver codes: scan codes, Pause as 70h.
const session_key_codes session_keys = {0x01, 0x70, 0x39, 0x13, {0x12, 0x25, 0x10, 0x30, 0x21}, 0x1C, 0x0E};

const char* const music_extension = ".mus";
const bool remaps_avoid_255 = false;

}  // namespace flow::policy
