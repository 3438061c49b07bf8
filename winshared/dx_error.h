// The DirectX failures that a calling routine does not handle, shared by
// both Windows libraries: one table of DirectDraw codes gives the phrase of
// the game's library and the constant name that the true-colour library
// shows, and the "Fatal Error" box ends the program with exit code 255
// (nothing is cleaned up).
#pragma once

#include <string>

#include "platform/win32/types.h"

namespace winshared {

// The game library's phrase of a DirectDraw code; "Unknown Error" for a code
// it has none for.
const char* ddraw_phrase(win32::HRESULT code);
// The constant's own name ("DDERR_SURFACELOST"), "Cannot Page Unlock" for
// DDERR_CANTPAGEUNLOCK; "Unknown Error" for a code not in the table.
const char* ddraw_name(win32::HRESULT code);
const char* dinput_phrase(win32::HRESULT code);

// "DirectDraw: <operation>\n<text>" (likewise "DirectInput: ..."), at most
// 255 characters.
std::string ddraw_fatal_text(const char* operation, const char* text);
std::string dinput_fatal_text(const char* operation, win32::HRESULT code);

// Shows the text in a box titled "Fatal Error" once the keyboard hook is
// gone, and ends the program with exit code 255.
[[noreturn]] void directx_fatal(const std::string& text);
[[noreturn]] void dinput_fatal(const char* operation, win32::HRESULT code);

}  // namespace winshared
