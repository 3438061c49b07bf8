// The texts of the level passwords, one a line of "password.ini" in the
// order of the table's records. Shared by both games and the password viewer.
#pragma once

#include "common/password_table.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace common {

// Gives each record in turn the next line of `data`: what stands before the
// next CR or LF, cut to 8 characters (the rest of a longer line is passed
// over); the runs of CR and LF between lines are passed over, so only an
// empty first line gives a record an empty text. Stops at the table's end
// record or the end of the data; the records left keep their texts.
void fill_password_texts(password_table& table, std::span<const uint8_t> data);

}  // namespace common
