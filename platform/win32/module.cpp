/*
 * Answers with the program's own path: one set through set_module_path wins, otherwise the link
 * /proc/self/exe is read anew at each call. Either goes through windows_path and then
 * copy_text_out, which fills the caller's buffer.
 */
#include "platform/win32/module.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/win32/error.h"
#include "platform/win32/path.h"
#include "platform/win32/text_out.h"

namespace win32 {
namespace {

std::string module_override;   // set by tests only, before they start the code under test

}  // namespace

void set_module_path(const std::string& host_path) { module_override = host_path; }

DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size) {
  if (module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!module_override.empty()) return copy_text_out(windows_path(module_override), buffer, size, true);
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  // readlink writes no terminating NUL, so n alone marks the end.
  return copy_text_out(windows_path(std::string_view(exe, static_cast<size_t>(n))), buffer, size,
                       true);
}

}  // namespace win32
