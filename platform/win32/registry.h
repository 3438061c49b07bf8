// The registry stand-in. Keys and values live in one per-user store file,
// "registry.dat" in $XDG_CONFIG_HOME/korvessa/, shared by every program of
// the user (HKEY_LOCAL_MACHINE is kept per user too: no player needs
// administrator rights to keep a hall of fame).
//
// Every call reads the store afresh under an exclusive lock on
// "registry.lock", so two programs see each other's changes; a change is
// written to a temporary file that is renamed over the store, so a crash or
// a full disk leaves the previous store whole. A damaged store is reported
// once, kept aside as "registry.dat.damaged" (or ".damaged.N") and replaced
// by an empty one, never silently overwritten.
#pragma once

#include "platform/win32/error.h"
#include "platform/win32/types.h"

#include <string>

namespace win32 {

using REGSAM = DWORD;
using LSTATUS = LONG;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u));

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Also reported: ERROR_BADDB when a damaged store cannot be kept aside, and
// this one when the store cannot be read or written.
constexpr DWORD ERROR_REGISTRY_IO_FAILED = 1016;

// Limits of what the store holds; larger requests are refused.
constexpr size_t reg_max_key_name = 255;      // one component of a key path
constexpr size_t reg_max_key_path = 1024;
constexpr size_t reg_max_value_name = 1024;
constexpr size_t reg_max_value_data = 1 << 20;

// Creates the key and the missing keys above it (class, options, access and
// security are accepted and not kept).
LSTATUS RegCreateKeyEx(HKEY key, const char* sub_key, DWORD reserved, const char* class_name,
                       DWORD options, REGSAM access, void* security, HKEY* result,
                       DWORD* disposition);
// ERROR_FILE_NOT_FOUND when the key does not exist; nothing is created.
LSTATUS RegOpenKeyEx(HKEY key, const char* sub_key, DWORD options, REGSAM access, HKEY* result);
// With data null, *size gets the value's length. A buffer shorter than the
// value gets nothing, *size the length needed and ERROR_MORE_DATA.
LSTATUS RegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                        DWORD* size);
LSTATUS RegSetValueEx(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                      DWORD size);
LSTATUS RegDeleteValue(HKEY key, const char* name);
// A key that has keys below it is not deleted (ERROR_ACCESS_DENIED).
LSTATUS RegDeleteKey(HKEY key, const char* sub_key);
LSTATUS RegCloseKey(HKEY key);

// Where the store lives now ("" when no home folder is known).
std::string registry_store_path();

// Where the one report of a damaged store goes (standard error by default).
// Setting a reporter arms the one report again.
using registry_report_fn = void (*)(const std::string& message);
registry_report_fn set_registry_report(registry_report_fn fn);

}  // namespace win32
