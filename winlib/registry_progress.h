// "protected data", the value of the registry record that holds how far the
// players have come in each of the five kinds of game (10 bytes, a pair a
// kind). The Windows game and the password viewer read and write it here.
#pragma once

#include "common/level_progress.h"
#include "platform/win32/types.h"

#include <cstdint>

namespace winlib {

// Reads the value of an open key over `progress`, each pair kept within
// its zones and levels: a value shorter than 10 bytes replaces only the
// bytes it holds, a longer one gives its first 10. False, with `progress`
// unchanged, when the value cannot be read.
bool reg_query_progress(win32::HKEY key, common::level_progress& progress);

// Writes the 10 bytes (REG_BINARY); 1 when written, 0 when not.
uint8_t reg_set_progress(win32::HKEY key, const common::level_progress& progress);

}  // namespace winlib
