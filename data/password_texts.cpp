#include "data/password_texts.h"

#include "common/password_ini.h"
#include "data/lzar_file.h"

#include <array>

namespace data {

void load_password_texts(common::password_table& table) {
  std::array<uint8_t, password_ini_capacity> buffer;
  const int32_t got = lzar_load("password.ini", buffer.data(), buffer.size());
  // -1 (missing) and 0 (not packed, damaged or empty) both leave the buffer unset.
  if (got > 0) common::fill_password_texts(table, std::span(buffer.data(), size_t(got)));
}

}  // namespace data
