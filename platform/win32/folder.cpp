/*
 * Answers questions about folders from the host's own calls. Names pass through resolve_path on
 * the way in and windows_path on the way out, and both text queries leave the caller's buffer to
 * copy_text_out. The current-folder calls turn errno into the last error; GetDriveType reports
 * failure through its result alone.
 */
#include "platform/win32/folder.h"

#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/win32/error.h"
#include "platform/win32/path.h"
#include "platform/win32/text_out.h"

namespace win32 {

DWORD GetTempPath(DWORD size, char* buffer) {
  const char* tmp = std::getenv("TMPDIR");
  // A TMPDIR that is empty or relative is passed over for "/tmp".
  std::string folder = tmp && tmp[0] == '/' ? tmp : "/tmp";
  std::string text = windows_path(folder);
  if (text.back() != '\\') text += '\\';
  return copy_text_out(text, buffer, size, false);
}

DWORD GetCurrentDirectory(DWORD size, char* buffer) {
  char here[4096];
  if (!getcwd(here, sizeof here)) {
    SetLastError(error_from_errno(errno));
    return 0;
  }
  return copy_text_out(windows_path(here), buffer, size, false);
}

BOOL SetCurrentDirectory(const char* name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (chdir(resolve_path(name).c_str()) == 0) return TRUE;
  SetLastError(error_from_errno(errno));
  return FALSE;
}

UINT GetDriveType(const char* root) {
  const std::string path = root ? resolve_path(root) : std::string(".");
  struct statfs fs;
  // An empty resolved name is asked about as the current folder.
  if (statfs(path.empty() ? "." : path.c_str(), &fs) != 0) return DRIVE_NO_ROOT_DIR;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:        // NFS
    case 0xFF534D42:    // CIFS
    case 0xFE534D42:    // SMB2
    case 0x517B:        // SMB
    case 0x01021997:    // 9P
      return DRIVE_REMOTE;
    case 0x9660:        // ISO 9660
    case 0x15013346:    // UDF
      return DRIVE_CDROM;
    default:
      return DRIVE_FIXED;
  }
}

}  // namespace win32
