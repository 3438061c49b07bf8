// LoadLibrary, GetProcAddress and FreeLibrary over the libraries the
// stand-ins provide: each registers its name and exports (the DirectX
// stand-ins register "DDRAW.DLL" and "DINPUT.DLL"). Names of libraries are
// matched without case, a folder before the name being ignored; names of
// exports exactly.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/module.h"

namespace win32 {

using FARPROC = void (*)();

// Null, with ERROR_MOD_NOT_FOUND, for a library no stand-in provides, and at
// the fault point "kernel.LoadLibrary". Each load is counted.
HMODULE LoadLibrary(const char* name);
// Null, with ERROR_PROC_NOT_FOUND, for an export the library lacks, and at
// the fault point "kernel.GetProcAddress".
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

using library_exports = std::vector<std::pair<std::string, FARPROC>>;
// Makes a library known; answers true so that a stand-in can register from
// a static initialiser.
bool register_library(const std::string& name, library_exports exports);

// Loads not yet freed, over all libraries (leak checks).
int loaded_libraries();

}  // namespace win32
