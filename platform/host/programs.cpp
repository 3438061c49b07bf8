// Program starts: taken by the headless back end, made by the caller with SDL.
#include "platform/host/programs.h"

namespace host {

bool intercept_program_start(const program_start& request) {
  return current_backend() == backend::headless && headless::intercept_program_start(request);
}

}  // namespace host
