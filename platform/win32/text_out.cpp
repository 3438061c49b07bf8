/*
 * Hands a text to a caller's fixed-size buffer and reports through the return value whether it
 * fitted.
 */
#include "platform/win32/text_out.h"

#include <cstring>

#include "platform/win32/error.h"

namespace win32 {

DWORD copy_text_out(std::string_view text, char* buffer, DWORD size, bool cut) {
  // Strictly less leaves room for the NUL: "abc" needs size 4.
  if (buffer && text.size() < size) {
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return static_cast<DWORD>(text.size());
  }
  if (!cut) return static_cast<DWORD>(text.size() + 1);
  if (buffer && size > 0) {
    // The text has at least size characters here, so this read stays inside it.
    std::memcpy(buffer, text.data(), size - 1);
    buffer[size - 1] = '\0';
  }
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

}  // namespace win32
