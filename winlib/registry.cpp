/*
 * Key routines join a two-part path, call Win32 with it and give back a handle or reg_failed; the
 * value routines then work on such a handle. A handle from reg_open_key or reg_create_key stays
 * open until it is passed to reg_close_key. Writes and deletes turn the Win32 status into a byte,
 * while reg_query answers a byte count or -1.
 */
#include "winlib/registry.h"

#include "platform/win32/registry.h"

#include <cstring>
#include <memory>
#include <new>

namespace winlib {
namespace {

// The two parts one after the other; null when the buffer cannot be had.
std::unique_ptr<char[]> join(const char* part1, const char* part2) {
  // A null part counts as empty, so a whole path may be given in either one. "Software\" and "Abc"
  // give lengths 9 and 3 and a buffer of 13 bytes with the terminator.
  size_t n1 = part1 ? std::strlen(part1) : 0, n2 = part2 ? std::strlen(part2) : 0;
  std::unique_ptr<char[]> path(new (std::nothrow) char[n1 + n2 + 1]);
  if (!path) return path;
  if (n1) std::memcpy(path.get(), part1, n1);
  if (n2) std::memcpy(path.get() + n1, part2, n2);
  path[n1 + n2] = '\0';
  return path;
}

uint8_t ok(win32::LSTATUS status) { return status == win32::ERROR_SUCCESS ? 1 : 0; }

}  // namespace

win32::HKEY reg_open_key(const char* part1, const char* part2) {
  std::unique_ptr<char[]> path = join(part1, part2);
  win32::HKEY key = nullptr;
  // A failed join must not reach the call, since Win32 takes a null subkey as the root key itself.
  if (!path || win32::RegOpenKeyEx(win32::HKEY_LOCAL_MACHINE, path.get(), 0, win32::KEY_ALL_ACCESS, &key) !=
                   win32::ERROR_SUCCESS)
    return reg_failed;
  return key;
}

win32::HKEY reg_create_key(const char* part1, const char* part2) {
  std::unique_ptr<char[]> path = join(part1, part2);
  win32::HKEY key = nullptr;
  win32::DWORD disposition = 0;
  // An existing key is opened with its values kept, so the caller gets a handle either way.
  if (!path || win32::RegCreateKeyEx(win32::HKEY_LOCAL_MACHINE, path.get(), 0, "", win32::REG_OPTION_NON_VOLATILE,
                                     win32::KEY_ALL_ACCESS, nullptr, &key, &disposition) != win32::ERROR_SUCCESS)
    return reg_failed;
  return key;
}

void reg_close_key(win32::HKEY key) { win32::RegCloseKey(key); }

uint8_t reg_set_binary(win32::HKEY key, const char* name, const void* data, uint32_t size) {
  return ok(win32::RegSetValueEx(key, name, 0, win32::REG_BINARY, static_cast<const win32::BYTE*>(data), size));
}

uint8_t reg_set_dword(win32::HKEY key, const char* name, uint32_t value) {
  // REG_DWORD data is stored low byte first: 0x01020304 becomes 04 03 02 01.
  const win32::BYTE bytes[4] = {static_cast<win32::BYTE>(value), static_cast<win32::BYTE>(value >> 8),
                                static_cast<win32::BYTE>(value >> 16), static_cast<win32::BYTE>(value >> 24)};
  return ok(win32::RegSetValueEx(key, name, 0, win32::REG_DWORD, bytes, 4));
}

uint8_t reg_set_string(win32::HKEY key, const char* name, const char* text) {
  if (!text) return 0;
  return ok(win32::RegSetValueEx(key, name, 0, win32::REG_SZ, reinterpret_cast<const win32::BYTE*>(text),
                                 static_cast<win32::DWORD>(std::strlen(text) + 1)));
}

int32_t reg_query(win32::HKEY key, const char* name, void* buffer, uint32_t size) {
  win32::BYTE none = 0;
  // With a null data pointer Win32 would report success and the value's full length. The one-byte
  // stand-by with size 0 makes a non-empty value come back as ERROR_MORE_DATA, so the answer is 0
  // bytes stored.
  win32::BYTE* out = buffer ? static_cast<win32::BYTE*>(buffer) : &none;
  if (!buffer) size = 0;
  // Keeps the count within the signed result, where -1 means failure.
  if (size > INT32_MAX) size = INT32_MAX;
  win32::DWORD length = size;
  win32::LSTATUS status = win32::RegQueryValueEx(key, name, nullptr, nullptr, out, &length);
  if (status == win32::ERROR_SUCCESS) return static_cast<int32_t>(length);
  if (status != win32::ERROR_MORE_DATA) return -1;

  // Longer than the buffer: read it whole, keep its start.
  std::unique_ptr<win32::BYTE[]> whole(new (std::nothrow) win32::BYTE[length]);
  // The first call left the value's full size in length. A 16-byte value asked for with size 10 is
  // read aside whole, its first 10 bytes are copied and 10 is answered.
  if (!whole) return -1;
  win32::DWORD got = length;
  // The value may change between the two calls; if it grew or fell below size, the caller's buffer
  // is not filled from it.
  if (win32::RegQueryValueEx(key, name, nullptr, nullptr, whole.get(), &got) != win32::ERROR_SUCCESS || got < size)
    return -1;
  if (size) std::memcpy(out, whole.get(), size);
  return static_cast<int32_t>(size);
}

// Opens with full access, so a key that exists but refuses that access also answers 0.
uint8_t reg_key_exists(const char* part1, const char* part2) {
  win32::HKEY key = reg_open_key(part1, part2);
  if (key == reg_failed) return 0;
  reg_close_key(key);
  return 1;
}

uint8_t reg_delete_value(win32::HKEY key, const char* name) { return ok(win32::RegDeleteValue(key, name)); }

uint8_t reg_delete_key(win32::HKEY key, const char* subkey) { return ok(win32::RegDeleteKey(key, subkey)); }

}  // namespace winlib
