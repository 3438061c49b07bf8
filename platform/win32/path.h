// Windows and DOS path forms on a POSIX file system.
//
// Backslash and slash both separate; a drive-rooted path ("C:\game\x.dta")
// is absolute, the drive letter naming the one root; "C:x" is relative.
// A component that is missing under its exact name is matched without
// regard to the case of A-Z, so data files may arrive as "VMDATA.DTA".
#pragma once

#include <string>
#include <string_view>

#include "platform/common/path.h"

namespace win32 {

using platform::file_part;
using platform::parent_folder;
using platform::same_name_nocase;

// The host form of a Windows or POSIX path, by its text alone.
std::string host_path(std::string_view path);

// host_path, then each missing component matched without case
// (platform::resolve_nocase).
std::string resolve_path(std::string_view path);

// The Windows form of a host path: an absolute path gets the drive "C:",
// every '/' becomes '\'.
std::string windows_path(std::string_view host);

// Per-user folders of the system: "$XDG_CONFIG_HOME/korvessa" and
// "$XDG_CACHE_HOME/korvessa" (falling back to ~/.config and ~/.cache when the
// variable is unset, empty or not absolute). Empty when no home is known.
std::string user_config_folder();
std::string user_cache_folder();

// Creates a folder (and its missing parents) readable by its owner only.
// True when it exists afterwards as a real folder owned by this user.
bool make_private_folder(const std::string& host);

}  // namespace win32
