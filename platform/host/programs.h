// Other programs that a stand-in starts (a text viewer, the game started by
// the demo launcher). With SDL the stand-in starts them itself; headless,
// nothing is started: the request is kept for the tests and the capture.
#pragma once

#include "platform/host/host.h"

#include <string>
#include <vector>

namespace host {

struct program_start {
  std::string program;              // as the program asked for it
  std::vector<std::string> args;    // paths absolute, as they would be passed
  int show = 0;                     // the window show flag asked for
};

// True when the host took the request (headless: recorded, nothing
// started); false when the caller is to start the program itself.
bool intercept_program_start(const program_start& request);

namespace headless {
// Every request taken since the back end started or was reset, oldest first.
std::vector<program_start> program_starts();
bool intercept_program_start(const program_start& request);
}  // namespace headless

}  // namespace host
