/*
 * Tests for the file by opening it and closing it at once, so a file that cannot be opened counts
 * as absent.
 */
#include "flow/win/game_files.h"

#include "platform/win32/file.h"

namespace flow {

bool progress_kept() {
  win32::HANDLE f = win32::CreateFile("password.txt", win32::GENERIC_READ, win32::FILE_SHARE_READ, nullptr,
                                      win32::OPEN_EXISTING, win32::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == win32::INVALID_HANDLE_VALUE) return false;
  win32::CloseHandle(f);
  return true;
}

}  // namespace flow
