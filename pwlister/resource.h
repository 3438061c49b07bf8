// The password viewer's resources: the ids of its string table, which gives
// the program all its words.
#pragma once

#include "platform/win32/types.h"

namespace pwlister {

constexpr unsigned ids_mode_heading = 0;    // + game mode 0-4: the heading of that kind of game
constexpr unsigned ids_zone_name = 5;       // + zone index 0-4: the zone's name
constexpr unsigned ids_reset_question = 10;
constexpr unsigned ids_reset_caption = 11;
constexpr unsigned ids_title = 12;          // the window's title
constexpr unsigned ids_zone = 13;           // the word for zone in a zone's heading
constexpr unsigned ids_columns = 14;        // the heading of the level and password columns
constexpr unsigned ids_no_passwords = 15;
constexpr unsigned viewer_text_count = 16;

// Gives the program's module its string table, as the resource script binds
// it into the program.
void register_viewer_resources(win32::HINSTANCE instance);

}  // namespace pwlister
