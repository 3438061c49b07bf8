// The world's fatal-error path. Malformed level data and exhausted tables end
// the program with a text saying what failed; the session installs the
// platform's fatal box, tests install a handler that records the text.
#pragma once

namespace world {

// Must not return. A handler that returns anyway is followed by abort().
using fatal_handler = void (*)(const char* text);

// Installs `handler` (null restores the default, the platform's fatal box,
// policy::platform_fatal) and answers the one installed before.
fatal_handler set_fatal_handler(fatal_handler handler);

[[noreturn]] void fatal(const char* text);

}  // namespace world
