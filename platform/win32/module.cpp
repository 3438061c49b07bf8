#include "platform/win32/module.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/win32/error.h"
#include "platform/win32/path.h"
#include "platform/win32/text_out.h"

namespace win32 {

DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size) {
  if (module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  return copy_text_out(windows_path(std::string_view(exe, static_cast<size_t>(n))), buffer, size,
                       true);
}

}  // namespace win32
