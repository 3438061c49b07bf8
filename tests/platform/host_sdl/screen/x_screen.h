// A screenshot of the X display that DISPLAY names: the root window's
// pixels, as a person sees them.
#pragma once

#include "tests/e2e/kit/program_run.h"

namespace x_screen {

// Empty when the display cannot be opened or read.
e2e::image shot();

}  // namespace x_screen
