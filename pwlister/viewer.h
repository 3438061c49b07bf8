// The password viewer: one window that lists, for every kind of game
// played, the level passwords earned so far, with Ok and Reset. It reads
// what the Windows game keeps: the texts of "password.ini" in "vmdata.dta"
// beside the program, the built-in password table and the registry's
// "protected data", which Reset clears for both programs.
#pragma once

#include "platform/win32/types.h"

namespace pwlister {

// The program's entry: shows the window until Ok or its closing and answers
// the quit message's code (0); 1 when "vmdata.dta" cannot be opened or the
// window cannot be made, after a box that says so.
int viewer_main(win32::HINSTANCE instance, win32::HINSTANCE previous, const char* cmdline, int show);

// WM_DESTROY and Ok quit; Reset, when any kind of game has progress, asks
// (Yes/No) and on Yes leaves the reset to the message loop. Every message
// then goes on to the default procedure.
win32::LRESULT viewer_wndproc(win32::HWND window, win32::UINT message, win32::WPARAM wparam, win32::LPARAM lparam);

}  // namespace pwlister
