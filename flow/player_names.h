// The players' names as the screens read and write them: a 9-byte field
// holds at most 8 characters and always ends within its 9 bytes, whatever a
// stored record or a typed text left in it.
#pragma once

#include <string>

namespace flow {

constexpr int name_length = 8;
using name_field = char[name_length + 1];

// The name in a field: its characters up to the NUL or the 8th.
std::string name_of(const name_field& field);

// Copies at most 8 characters of `from` (up to its NUL) with a NUL, and
// clears the rest of the field.
void copy_name(name_field& to, const char* from);

}  // namespace flow
