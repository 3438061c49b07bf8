// Registry routines of the game and the password viewer: thin calls over the
// registry under HKEY_LOCAL_MACHINE with full access. A key path is given in
// two parts that are joined without a separator.
#pragma once

#include "platform/win32/types.h"

#include <cstdint>

namespace winlib {

// The key handle that stands for failure.
inline win32::HKEY const reg_failed = reinterpret_cast<win32::HKEY>(static_cast<intptr_t>(-1));

win32::HKEY reg_open_key(const char* part1, const char* part2);
// Creates the key when missing (class "", non-volatile, default security).
win32::HKEY reg_create_key(const char* part1, const char* part2);
void reg_close_key(win32::HKEY key);

// Truth values are bytes: 1 true, 0 false.
uint8_t reg_set_binary(win32::HKEY key, const char* name, const void* data, uint32_t size);
uint8_t reg_set_dword(win32::HKEY key, const char* name, uint32_t value);
// REG_SZ of the text's length + 1 bytes.
uint8_t reg_set_string(win32::HKEY key, const char* name, const char* text);

// Reads a value of any type into buffer, at most size bytes: the number of
// bytes stored (a longer value gives its first size bytes and size), or -1
// when the value cannot be read (the buffer then stays as it was).
int32_t reg_query(win32::HKEY key, const char* name, void* buffer, uint32_t size);

uint8_t reg_key_exists(const char* part1, const char* part2);
uint8_t reg_delete_value(win32::HKEY key, const char* name);
uint8_t reg_delete_key(win32::HKEY key, const char* subkey);

}  // namespace winlib
