// How the kernel calls hand a text back into the caller's buffer.
#pragma once

#include <string_view>

#include "platform/win32/types.h"

namespace win32 {

// Copies `text` with its NUL when it fits and returns its length. Otherwise:
// with `cut`, copies size - 1 characters and a NUL and returns `size`
// (ERROR_INSUFFICIENT_BUFFER); without, copies nothing and returns the size
// needed, NUL included.
DWORD copy_text_out(std::string_view text, char* buffer, DWORD size, bool cut);

}  // namespace win32
