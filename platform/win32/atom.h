// Global atoms: names kept in a table with a reference count, each named by
// a 16-bit value from 0xC000 up. The table is the process's own; an atom
// that another process sends in a window message travels by its name and
// is entered into this table on arrival (platform/win32/dde.h).
#pragma once

#include "platform/win32/user.h"

#include <string>

namespace win32 {

constexpr int atom_name_max = 255;
// How many names the table holds at most; more are refused (0).
constexpr int atom_table_size = 0x4000;

// Adds a reference to the name (compared without case), or enters it:
// its atom, 0 for an empty or too long name or a full table.
ATOM GlobalAddAtom(const char* name);
// The atom of a name in the table, 0 when absent.
ATOM GlobalFindAtom(const char* name);
// Drops a reference; the name leaves with its last one. Answers 0.
ATOM GlobalDeleteAtom(ATOM atom);
// Copies the name (cut to size - 1) and answers its length, 0 when unknown.
UINT GlobalGetAtomName(ATOM atom, char* out, int size);

namespace detail {
// The name of an atom, empty when unknown.
std::string atom_name(ATOM atom);
// The atom of a name that arrived from another process: found, or entered
// with one reference that stays (0 when the name cannot be entered).
ATOM atom_of_arrival(const std::string& name);
}  // namespace detail

}  // namespace win32
