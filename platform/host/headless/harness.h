// A program run by a test on the headless back end: the script played as the
// virtual clock moves, the capture written at the end (detail/harness.h).
#pragma once

#include <string>

namespace host::headless::detail {

// Reads the settings when the back end starts; false with the reason.
bool harness_start(std::string& error);

// Writes the capture (once); at exit, and when the program ends abruptly.
void finish_at_exit();

}  // namespace host::headless::detail
