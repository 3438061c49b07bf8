/*
 * Translates paths between DOS and the host using the drive roots and the current folder kept for
 * each drive. resolve turns a DOS path into a list of components, joins it to the drive's root and
 * lets the host's spelling win. dos_form goes the other way, and current_folder prints the stored
 * components. The functions only read the DOS state, so a caller has to store a new current folder
 * itself.
 */
#include "platform/dos/drives.h"

#include "platform/common/path.h"
#include "platform/dos/detail/machine.h"

namespace dos::detail {

namespace {

// Empty parts are dropped, so leading, doubled and trailing separators vanish: "\A\\B\" gives A
// and B.
std::vector<std::string> split(std::string_view path) {
  std::vector<std::string> out;
  std::string part;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) out.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) out.push_back(part);
  return out;
}

std::string join(const std::string& root, const std::vector<std::string>& parts) {
  // A root of "/" counts as empty, or the result would start with two slashes.
  std::string out = root == "/" ? "" : root;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

}  // namespace

host_path resolve(const dos_state& dos, std::string_view path) {
  host_path out;
  out.drive = platform::drive_letter(path) ? platform::drive_letter(path) : dos.current_drive;
  const auto root = dos.roots.find(out.drive);
  if (root == dos.roots.end()) {
    out.error = path_error::path_not_found;
    return out;
  }
  const std::string_view rest = platform::without_drive(path);
  const bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  // "D:SAVE" has a drive but no leading separator, so it starts from D:'s current folder,
  // whichever drive is current.
  if (!absolute) {
    const auto folder = dos.folders.find(out.drive);
    if (folder != dos.folders.end()) out.components = folder->second;
  }
  for (const std::string& part : split(rest)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!out.components.empty()) out.components.pop_back();   // never above the drive's root
      continue;
    }
    out.components.push_back(part);
  }
  out.host = platform::resolve_nocase(join(root->second, out.components));
  // The components as they are spelled on the host, for the current folder.
  const std::string base = root->second == "/" ? "" : root->second;
  // With the root "/srv/d", the host path "/srv/d/Games" gives the component Games. The size test
  // keeps substr from throwing on a shorter path.
  if (out.host.size() >= base.size()) out.components = split(std::string_view(out.host).substr(base.size()));
  return out;
}

std::string dos_form(const dos_state& dos, const std::string& host) {
  char drive = 'C';
  size_t best = 0;
  for (const auto& [letter, folder] : dos.roots) {
    // A root of "/" is passed over because the default, C: with nothing cut off, already covers
    // it.
    if (folder == "/" || host.size() < folder.size() || host.compare(0, folder.size(), folder) != 0) continue;
    // The match has to end at a separator, or "/srv/d" would claim "/srv/data".
    if (host.size() > folder.size() && host[folder.size()] != '/') continue;
    if (folder.size() > best) {
      best = folder.size();
      drive = letter;
    }
  }
  std::string out = std::string(1, drive) + ":";
  const std::vector<std::string> parts = split(std::string_view(host).substr(best));
  // A mapped folder itself becomes "D:\", since "D:" alone would mean the drive's current folder.
  if (parts.empty()) return out + "\\";
  for (const std::string& p : parts) out += "\\" + p;
  return out;
}

std::string current_folder(const dos_state& dos, char drive) {
  std::string out;
  const auto it = dos.folders.find(drive);
  // A drive without a stored folder is at its root, which is the empty text.
  if (it == dos.folders.end()) return out;
  for (const std::string& p : it->second) out += (out.empty() ? "" : "\\") + p;
  return out;
}

}  // namespace dos::detail
