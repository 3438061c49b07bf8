// GetVersionEx: which Windows the programs believe they run on.
#pragma once

#include "platform/win32/types.h"

namespace win32 {

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  char szCSDVersion[128] = {};
};

// Fills the record: Windows 98 (the Windows 95 family, 4.10, build 1998)
// unless a test set another. FALSE for a record whose size field is not the
// record's own, and at the fault point "kernel.GetVersionEx".
BOOL GetVersionEx(OSVERSIONINFO* info);

// A test hook: the record GetVersionEx answers from now on; null goes back
// to the built-in one.
void set_version_info(const OSVERSIONINFO* info);

}  // namespace win32
