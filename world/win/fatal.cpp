/*
 * Hands the world's fatal error text to the Windows library's fatal_error.
 */
#include "winlib/app_frame.h"
#include "world/policy.h"

namespace world::policy {

void platform_fatal(const char* text) { winlib::fatal_error(text); }

}  // namespace world::policy
