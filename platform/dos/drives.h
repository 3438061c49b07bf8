// DOS paths on the host's file system. C: is the host's root folder; other
// drive letters show host folders (KORVA_DOS_DRIVES); each drive keeps its
// current folder. Backslash and slash separate; a name missing under its
// exact spelling is matched without case (8.3 names arrive in any case).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos::detail {

struct dos_state;

enum class path_error { none, path_not_found };

struct host_path {
  path_error error = path_error::none;
  std::string host;                     // the host's path of it
  char drive = 'C';
  std::vector<std::string> components;  // under the drive's root, as resolved
};

// The host path of a DOS path, from the drive's current folder.
host_path resolve(const dos_state& dos, std::string_view path);
// The DOS form of a host path: on the mapped drive whose folder holds it
// (the longest), else on C:.
std::string dos_form(const dos_state& dos, const std::string& host);
// "dir\dir" for function 47h: the drive's current folder without the drive
// and without a leading backslash.
std::string current_folder(const dos_state& dos, char drive);

}  // namespace dos::detail
