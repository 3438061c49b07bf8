// Windows and DOS path forms on a POSIX file system.
//
// Backslash and slash both separate; a drive-rooted path ("C:\game\x.dta")
// is absolute, the drive letter naming the one root; "C:x" is relative.
// A component that is missing under its exact name is matched without
// regard to the case of A-Z, so data files may arrive as "VMDATA.DTA".
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// The host form of a Windows or POSIX path, by its text alone.
std::string host_path(std::string_view path);

// host_path, then each component that does not exist under its exact name
// replaced by an existing entry of its folder that matches it without case
// (the first in byte order when several do). Components with no match at all
// are kept as given, so the result names where a new file would go.
std::string resolve_path(std::string_view path);

// The Windows form of a host path: an absolute path gets the drive "C:",
// every '/' becomes '\'.
std::string windows_path(std::string_view host);

// Names equal byte for byte with A-Z folded to a-z.
bool same_name_nocase(std::string_view a, std::string_view b);

// The host folder part of a path (up to its last separator, without it; "."
// when it has none), and the part after its last separator.
std::string parent_folder(std::string_view host);
std::string_view file_part(std::string_view path);

// Per-user folders of the system: "$XDG_CONFIG_HOME/korvessa" and
// "$XDG_CACHE_HOME/korvessa" (falling back to ~/.config and ~/.cache when the
// variable is unset, empty or not absolute). Empty when no home is known.
std::string user_config_folder();
std::string user_cache_folder();

// Creates a folder (and its missing parents) readable by its owner only.
// True when it exists afterwards as a real folder owned by this user.
bool make_private_folder(const std::string& host);

}  // namespace win32
