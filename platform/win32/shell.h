// The shell's open of a text file in the text editor: "open" of
// "notepad.exe" with a file as its parameter starts the desktop's viewer for
// that file, the first of a fixed list of absolute paths that is installed,
// with the file's absolute path as its only argument (platform/win32/spawn.h).
// Headless, the request is recorded (platform/host/programs.h) and nothing
// starts.
#pragma once

#include "platform/win32/types.h"

#include <string>
#include <vector>

namespace win32 {

// Answers above 32 mean started.
constexpr intptr_t SE_ERR_FNF = 2;        // the file to open is not there
constexpr intptr_t SE_ERR_NOASSOC = 31;   // nothing opens it: no viewer, or another form

// `directory` null or empty: the file's name is taken from the current folder.
HINSTANCE ShellExecute(HWND hwnd, const char* operation, const char* file, const char* parameters,
                       const char* directory, int show);

// The viewers tried in turn; a test may put others in their place.
std::vector<std::string> text_viewers();
void set_text_viewers(std::vector<std::string> viewers);

}  // namespace win32
