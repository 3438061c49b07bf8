// The session's text on screen (captions, pause texts, messages) and the
// keys of a frame: pause, the pause menu, quitting, restarting and ending a
// scene.
#pragma once

#include "flow/zone_session.h"

#include <cstdint>

namespace world {
class game_object;
}

namespace flow {

constexpr int32_t scale_one = 0x10000;

// The session's text object, or null.
world::game_object* message_object(const zone_session& s);
// Whether the session's text is still playing (showing or rising).
bool message_active(const zone_session& s);
// Tells the session's text to rise away (msg_hit 1, 0) when it shows.
void dismiss_message(const zone_session& s);
// Replaces the session's text by a new text object at (x, y) for
// `lifetime` ticks; its slot becomes the session's.
void show_message(zone_session& s, int x, int y, const char* text, int32_t lifetime,
                  int32_t scale = scale_one);

// Handles the frame's key by the phase (Space's message typing and the
// cheat letters are handled apart).
void handle_key(zone_session& s, uint8_t key);

}  // namespace flow
