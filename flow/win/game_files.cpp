#include "flow/win/game_files.h"

#include "common/password_ini.h"
#include "data/lzar_file.h"
#include "platform/win32/file.h"

#include <array>

namespace flow {

bool progress_kept() {
  win32::HANDLE f = win32::CreateFile("password.txt", win32::GENERIC_READ, win32::FILE_SHARE_READ, nullptr,
                                      win32::OPEN_EXISTING, win32::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == win32::INVALID_HANDLE_VALUE) return false;
  win32::CloseHandle(f);
  return true;
}

void load_password_texts(common::password_table& table) {
  std::array<uint8_t, 2048> buffer;
  const int32_t got = data::lzar_load("password.ini", buffer.data(), buffer.size());
  // -1 (missing) and 0 (not packed, damaged or empty) both leave the buffer unset.
  if (got > 0) common::fill_password_texts(table, std::span(buffer.data(), size_t(got)));
}

}  // namespace flow
