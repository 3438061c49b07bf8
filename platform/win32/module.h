// The program's own path, in Windows form ("C:\...\korva_w").
#pragma once

#include "platform/win32/types.h"

namespace win32 {

using HMODULE = HINSTANCE;

// Copies the running program's path (only null, the program itself, is
// known) and returns its length. A buffer too small gets the path cut to
// size - 1 characters with a NUL, the result `size` and
// ERROR_INSUFFICIENT_BUFFER; 0 when the path is unknown.
DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size);

}  // namespace win32
