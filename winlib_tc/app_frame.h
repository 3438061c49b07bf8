// The application shell of the true-colour library: the frame shared with
// the game's library (winshared/app_frame.h), a message pump that pauses
// while the window is inactive, and what the demo launcher asks of the
// process.
#pragma once

#include "winshared/app_frame.h"

namespace winlib_tc {

using winshared::app_title;
using winshared::error_box;
using winshared::fatal_error;
using winshared::game_window;
using winshared::get_cmdline;
using winshared::get_instance;
using winshared::program_instance;
using winshared::program_main;
using winshared::run_win_main;
using winshared::set_app_title;
using winshared::set_game_window;
using winshared::set_instance;
using winshared::set_keyboard_release;
using winshared::set_keyboard_stop;
using winshared::win_main;

// Handles every pending message (WM_QUIT ends the program with exit code 1).
// On a screen opened with flag 0x200, while the application is inactive it
// then marks the window title with " [paused]" and handles messages as they
// come until the application is active again, when the title comes back.
void pump_messages();

// The instance number of the window-position file.
int get_position_instance();
// The program file's full path (Windows form), cut to size - 1 characters
// in a smaller buffer; its length, 0 when unknown.
int get_program_path(char* buffer, int size);
// Splits nothing: the demo launcher takes no arguments.
int split_cmdline();
// A text for the debugger output.
void debug_out(const char* text);

}  // namespace winlib_tc
