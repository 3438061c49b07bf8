/*
 * Answers version queries from the record given to set_version_info, or from the built-in one when
 * none is set; both calls reach that record under version_lock.
 */
#include "platform/win32/version.h"

#include <mutex>
#include <optional>

#include "platform/host/host.h"
#include "platform/win32/error.h"

namespace win32 {
namespace {

std::mutex version_lock;
std::optional<OSVERSIONINFO> chosen;

OSVERSIONINFO builtin() {
  OSVERSIONINFO v;
  v.dwMajorVersion = 4;
  v.dwMinorVersion = 10;
  v.dwBuildNumber = 0x040A07CE;   // 4.10 in the high word, build 1998
  v.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
  return v;
}

}  // namespace

BOOL GetVersionEx(OSVERSIONINFO* info) {
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (int code = host::fault_check("kernel.GetVersionEx")) {
    SetLastError(DWORD(code));
    return FALSE;
  }
  std::lock_guard g(version_lock);
  *info = chosen.value_or(builtin());
  // A record from set_version_info may hold another size, so the true one is put back and the
  // caller can pass the same record again.
  info->dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
  return TRUE;
}

void set_version_info(const OSVERSIONINFO* info) {
  std::lock_guard g(version_lock);
  if (info)
    chosen = *info;
  else
    chosen.reset();
}

}  // namespace win32
