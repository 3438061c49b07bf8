// DirectDraw and DirectInput failures that the calling routine does not
// handle: a "Fatal Error" box naming the operation and the error in words,
// then the program ends with exit code 255 (no clean-up runs). The tables
// and the box are shared with the true-colour library (winshared/dx_error.h).
#pragma once

#include <string>

#include "platform/win32/types.h"
#include "winshared/dx_error.h"

[[noreturn]] void ddraw_fatal(const char* operation, win32::HRESULT code);
using winshared::dinput_fatal;

// The box's text: "DirectDraw: %s\n%s" with the operation and the code's
// description (likewise "DirectInput: ..."), at most 255 characters.
std::string ddraw_fatal_text(const char* operation, win32::HRESULT code);
using winshared::dinput_fatal_text;

// The fixed description of a code, "Unknown Error" when the table lacks it.
inline const char* ddraw_error_text(win32::HRESULT code) { return winshared::ddraw_phrase(code); }
inline const char* dinput_error_text(win32::HRESULT code) { return winshared::dinput_phrase(code); }
