// The texts of the level passwords in the Windows programs: the archive
// member "password.ini" ("LZAR"-packed), one password a line in the order of
// the table's records. The game and the password viewer load them here.
#pragma once

#include "common/password_table.h"

#include <cstdint>

namespace data {

// The most of "password.ini" that is read.
constexpr uint32_t password_ini_capacity = 2048;

// Unpacks "password.ini" from the open archives into password_ini_capacity
// bytes and fills the table's texts from the lines of what was unpacked
// (common/password_ini.h). A member that is missing, not packed or empty
// fills nothing.
void load_password_texts(common::password_table& table);

}  // namespace data
