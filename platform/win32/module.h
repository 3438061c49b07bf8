// The program's own path, in Windows form ("C:\...\korva_w").
#pragma once

#include "platform/win32/types.h"

#include <string>

namespace win32 {

using HMODULE = HINSTANCE;

// Copies the running program's path (only null, the program itself, is
// known) and returns its length. A buffer too small gets the path cut to
// size - 1 characters with a NUL, the result `size` and
// ERROR_INSUFFICIENT_BUFFER; 0 when the path is unknown.
DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size);

// A test hook: the host path GetModuleFileName answers from now on, so that
// files "beside the program" can lie in a test's own folder; "" goes back
// to the running program's real path.
void set_module_path(const std::string& host_path);

}  // namespace win32
