// The headless back end's half of the seam: one function per operation, named
// and typed as the seam's own.
#pragma once

#include "platform/host/detail/backend.h"

namespace host::headless::detail {

KORVA_HOST_DECLARE_BACKEND()

}  // namespace host::headless::detail
