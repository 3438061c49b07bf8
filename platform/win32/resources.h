// The resources of a program's module. The programs here carry no resource
// section, so each registers at start what its resource script binds into
// the module on the real system: its string table.
#pragma once

#include "platform/win32/types.h"

#include <span>

namespace win32 {

struct string_resource {
  UINT id;
  const char* text;
};

// Gives the module of `instance` this string table (the texts are copied),
// in place of any it had.
void register_string_table(HINSTANCE instance, std::span<const string_resource> table);

// Copies the text of `id` from the module's string table into the buffer,
// cut to size - 1 characters, with its NUL, and answers the characters
// copied. An id the table does not hold answers 0 and leaves an empty text
// (as does a buffer of size 0, which gets nothing).
int LoadString(HINSTANCE instance, UINT id, char* buffer, int size);

}  // namespace win32
