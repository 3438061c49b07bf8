// The application frame of the Windows programs (winshared/app_frame.h,
// shared with the true-colour library) and this library's message pump.
#pragma once

#include "winshared/app_frame.h"

namespace winlib {

using winshared::app_title;
using winshared::box_text_max;
using winshared::error_box;
using winshared::fatal_error;
using winshared::game_window;
using winshared::get_cmdline;
using winshared::get_instance;
using winshared::join_arguments;
using winshared::program_instance;
using winshared::program_main;
using winshared::run_win_main;
using winshared::set_app_title;
using winshared::set_game_window;
using winshared::set_instance;
using winshared::set_keyboard_release;
using winshared::set_keyboard_stop;
using winshared::win_main;

// Handles every pending window message, then returns. WM_QUIT ends the
// program at once through the normal end with exit code 1.
void pump_messages();

}  // namespace winlib
