// Folders: the temporary folder, the current folder and drive types.
#pragma once

#include "platform/win32/types.h"

namespace win32 {

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// "$TMPDIR" (else "/tmp") in Windows form with a trailing backslash. A
// buffer too small gets nothing and the size needed.
DWORD GetTempPath(DWORD size, char* buffer);

// The current folder in Windows form, same buffer rule as GetTempPath.
DWORD GetCurrentDirectory(DWORD size, char* buffer);
BOOL SetCurrentDirectory(const char* name);

// The kind of file system that holds `root` (any folder will do; null is the
// current folder): local file systems, RAM ones included, are fixed disks;
// network file systems are remote; ISO 9660 and UDF are CD-ROMs.
UINT GetDriveType(const char* root);

}  // namespace win32
