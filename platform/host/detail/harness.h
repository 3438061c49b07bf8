// A program run by a test: the settings it is given in its environment,
// read once when the back end starts, and the end of a run that outlived its
// input script. Both back ends play the script: headless on the virtual
// clock, SDL on real time.
//
//   KORVA_SCRIPT   the input script (detail/script.h)
//   KORVA_CAPTURE  the capture folder (detail/capture_files.h, headless/capture.h)
//   KORVA_FAULTS   faults to arm (detail/fault_list.h)
#pragma once

#include "platform/host/detail/script.h"

#include <functional>
#include <optional>
#include <string>

namespace host::detail {

// Arms the faults, opens the capture folder and reads the script; false with
// the reason when a setting is given but cannot be used, so that a broken
// script never runs the program unscripted.
bool read_harness(std::optional<script_run>& script, std::string& error);

// Says why on standard error and in the capture's log, runs `last_words`
// (what the back end still writes), and ends the program with
// script_overdue_exit.
[[noreturn]] void end_overdue_run(const script_run& run, uint64_t now_us, const std::function<void()>& last_words);

// The log of a played step, when capturing.
void log_step(const script_step& step, uint64_t at_us);

}  // namespace host::detail
