// A program run by a test: the headless back end takes its input from the
// script named by KORVA_SCRIPT and records what it shows and plays in the
// folder named by KORVA_CAPTURE (see capture.h and detail/script.h).
#pragma once

#include <string>

namespace host::headless::detail {

constexpr const char* script_variable = "KORVA_SCRIPT";
constexpr const char* capture_variable = "KORVA_CAPTURE";
constexpr const char* faults_variable = "KORVA_FAULTS";   // detail/fault_list.h

// Reads the settings when the back end starts; false with the reason when
// one is set but cannot be used, so that a broken script never runs the
// program unscripted.
bool harness_start(std::string& error);

// Writes the capture (once); at exit, and when the program ends abruptly.
void finish_at_exit();

}  // namespace host::headless::detail
