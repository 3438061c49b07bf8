/*
 * Keeps a table of libraries, each with its exports and a count of loads, under one mutex.
 * register_library appends an entry, LoadLibrary finds one by name and raises its count, and
 * GetProcAddress and FreeLibrary accept a handle while that count is above zero. Entries are not
 * removed, so a handle keeps naming the same library.
 */
#include "platform/win32/library.h"

#include <strings.h>

#include <mutex>

#include "platform/host/host.h"
#include "platform/win32/error.h"
#include "platform/win32/path.h"

namespace win32 {
namespace {

struct library {
  std::string name;
  library_exports exports;
  int loads = 0;
};

struct library_table {
  std::mutex lock;
  std::vector<library> libraries;
};

// Filled by static initialisers: made on first use, never destroyed.
library_table& table() {
  static library_table* t = new library_table;
  return *t;
}

// A module handle is the library's place in the table, plus one.
HMODULE handle_of(size_t index) { return reinterpret_cast<HMODULE>(index + 1); }

// Null for handle 0 and for places past the end. The pointer goes into a vector that
// register_library may reallocate, so it must be used under the lock the caller already holds.
library* library_of(library_table& t, HMODULE module) {
  const auto index = reinterpret_cast<uintptr_t>(module);
  return index >= 1 && index <= t.libraries.size() ? &t.libraries[index - 1] : nullptr;
}

}  // namespace

bool register_library(const std::string& name, library_exports exports) {
  library_table& t = table();
  std::lock_guard g(t.lock);
  t.libraries.push_back({name, std::move(exports), 0});
  return true;
}

HMODULE LoadLibrary(const char* name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (int code = host::fault_check("kernel.LoadLibrary")) {
    SetLastError(DWORD(code));
    return nullptr;
  }
  const std::string wanted(file_part(name));
  library_table& t = table();
  std::lock_guard g(t.lock);
  // The first match wins: a second library registered under the same name is not reached.
  for (size_t i = 0; i < t.libraries.size(); ++i) {
    if (strcasecmp(t.libraries[i].name.c_str(), wanted.c_str()) != 0) continue;
    ++t.libraries[i].loads;
    return handle_of(i);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (int code = host::fault_check("kernel.GetProcAddress")) {
    SetLastError(DWORD(code));
    return nullptr;
  }
  library_table& t = table();
  std::lock_guard g(t.lock);
  library* lib = library_of(t, module);
  // A handle whose loads have all been freed still has a place in the table, so the count is what
  // makes it invalid.
  if (!lib || lib->loads == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A null name matches nothing and ends as ERROR_PROC_NOT_FOUND.
  for (const auto& [export_name, proc] : lib->exports)
    if (name && export_name == name) return proc;
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  library_table& t = table();
  std::lock_guard g(t.lock);
  library* lib = library_of(t, module);
  if (!lib || lib->loads == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Nothing is unloaded; two loads need two calls before the handle stops working.
  --lib->loads;
  return TRUE;
}

int loaded_libraries() {
  library_table& t = table();
  std::lock_guard g(t.lock);
  int n = 0;
  for (const library& lib : t.libraries) n += lib.loads;
  return n;
}

}  // namespace win32
