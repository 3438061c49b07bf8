// Windows and DOS path forms on a POSIX file system: what both stand-ins
// share. Backslash and slash both separate; "X:" in front names a drive,
// which each stand-in maps onto a folder of its own. A component that is
// missing under its exact name is matched without regard to the case of
// A-Z, so data files may arrive as "VMDATA.DTA".
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The drive letter in front of a path ("C:\x", "d:x"), upper case; 0 when
// the path names none.
char drive_letter(std::string_view path);
// The path without its drive ("C:\x" -> "\x").
std::string_view without_drive(std::string_view path);
// Every backslash turned into a slash.
std::string with_slashes(std::string_view path);

// Each component of a host path that does not exist under its exact name
// replaced by an existing entry of its folder that matches it without case
// (the first in byte order when several do). Components with no match at
// all are kept as given, so the result names where a new file would go.
std::string resolve_nocase(std::string_view host);

// Names equal byte for byte with A-Z folded to a-z.
bool same_name_nocase(std::string_view a, std::string_view b);

// The host folder part of a path (up to its last separator, without it; "."
// when it has none), and the part after its last separator.
std::string parent_folder(std::string_view host);
std::string_view file_part(std::string_view path);

}  // namespace platform
