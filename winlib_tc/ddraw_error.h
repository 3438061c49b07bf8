// DirectDraw and DirectInput failures that the calling routine does not
// handle: the "Fatal Error" box shared with the game's library
// (winshared/dx_error.h), which this library fills with the DirectDraw
// error constant's own name.
#pragma once

#include <string>

#include "platform/win32/types.h"
#include "winshared/dx_error.h"

namespace winlib_tc {

// "DirectDraw: <operation>\n<the code's name>".
std::string ddraw_fatal_text(const char* operation, win32::HRESULT code);
[[noreturn]] void ddraw_fatal(const char* operation, win32::HRESULT code);
using winshared::dinput_fatal;
using winshared::ddraw_name;

}  // namespace winlib_tc
