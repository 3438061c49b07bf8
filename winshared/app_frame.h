// The application frame of the Windows programs, which both Windows
// libraries share: the body of the entry point, the message box and the
// fatal error that ends the program. Each library has its own message pump.
#pragma once

#include "common/format.h"
#include "platform/win32/types.h"

#include <string>

namespace winshared {

// The program's main function; its result is the exit code.
using program_main = int (*)();

// Keeps the instance and the command line (its trailing blanks removed),
// sets the title to "test", makes the program's folder the current folder,
// runs main_fn, then the clean-ups of a normal end, and returns main_fn's
// result.
int win_main(win32::HINSTANCE instance, win32::HINSTANCE previous, const char* cmdline, int show,
             program_main main_fn);

// The command line of a POSIX start: the arguments after the program name,
// joined by single spaces.
std::string join_arguments(int argc, const char* const* argv);

// Starts the host and runs win_main with the joined arguments; 1 when the
// host cannot start.
int run_win_main(int argc, const char* const* argv, program_main main_fn);

// The instance handle of a program started through run_win_main.
inline win32::HINSTANCE const program_instance = reinterpret_cast<win32::HINSTANCE>(0x00400000);

void set_instance(win32::HINSTANCE instance);
win32::HINSTANCE get_instance();
// The trimmed command line ("" before win_main).
const char* get_cmdline();

// The window title pointer, "test" until the program sets its own; the
// screen code keeps it here and sets it on the game window.
void set_app_title(const char* title);
const char* app_title();

// The game window, which owns the boxes; the screen code sets it when the
// window opens and clears it (null) when it closes.
void set_game_window(win32::HWND hwnd);
win32::HWND game_window();

// What must happen before a box is shown so that keys can answer it: the
// keyboard module gives the routine that removes its hook.
void set_keyboard_release(void (*release)());
// What a fatal box does first, so that nothing puts the hook back while it
// shows: the keyboard module gives the routine that marks the keyboard as
// not wanted and removes its hook.
void set_keyboard_stop(void (*stop)());
void stop_keyboard();

// Longest text a box shows; longer text is cut.
constexpr size_t box_text_max = 254;

// Shows `format` filled with `value` in an OK box owned by the game window;
// the format holds at most the one conversion that suits the value, and
// anything else in it is shown as it stands. Returns the box's answer.
int error_box(const char* title, const char* format, common::format_arg value = {});

// Shows the message as it stands in a box titled "Program error" and ends
// the program with exit code 255; nothing is cleaned up.
[[noreturn]] void fatal_error(const char* message);

}  // namespace winshared
