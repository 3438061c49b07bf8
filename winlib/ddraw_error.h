// DirectDraw and DirectInput failures that the calling routine does not
// handle: a "Fatal Error" box naming the operation and the error in words,
// then the program ends with exit code 255 (no clean-up runs).
#pragma once

#include <string>

#include "platform/win32/types.h"

[[noreturn]] void ddraw_fatal(const char* operation, win32::HRESULT code);
[[noreturn]] void dinput_fatal(const char* operation, win32::HRESULT code);

// The box's text: "DirectDraw: %s\n%s" with the operation and the code's
// description (likewise "DirectInput: ..."), at most 255 characters.
std::string ddraw_fatal_text(const char* operation, win32::HRESULT code);
std::string dinput_fatal_text(const char* operation, win32::HRESULT code);

// The fixed description of a code, "Unknown Error" when the table lacks it.
const char* ddraw_error_text(win32::HRESULT code);
const char* dinput_error_text(win32::HRESULT code);
