/*
 * Works on paths as text, apart from resolve_nocase, which walks a host path from left to right
 * and asks the file system about each component. It tries the exact name first, and a miss costs a
 * scan of the folder through find_nocase. It splits at '/' alone, so a path with backslashes has
 * to go through with_slashes first.
 */
#include "platform/common/path.h"

#include <dirent.h>
#include <sys/stat.h>

namespace platform {

namespace {

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// lstat does not follow links, so a symbolic link whose target is gone still counts as present and
// keeps its exact name.
bool exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// An entry of `folder` that matches `name` without case, or "" when none does.
std::string find_nocase(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string best;
  while (const dirent* e = readdir(dir)) {
    std::string_view entry(e->d_name);
    // readdir gives entries in no fixed order; keeping the smallest makes the answer stable. With
    // "Data" and "DATA" present, "DATA" wins.
    if (same_name_nocase(entry, name) && (best.empty() || entry < best)) best = entry;
  }
  closedir(dir);
  return best;
}

}  // namespace

char drive_letter(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' && is_letter(path[0]))
    return path[0] >= 'a' ? static_cast<char>(path[0] - 'a' + 'A') : path[0];
  return 0;
}

std::string_view without_drive(std::string_view path) {
  return drive_letter(path) ? path.substr(2) : path;
}

std::string with_slashes(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool same_name_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

std::string resolve_nocase(std::string_view host) {
  const std::string mapped(host);
  std::string out;
  size_t i = 0;
  if (!mapped.empty() && mapped[0] == '/') {
    out = "/";
    i = 1;
  }
  bool searching = true;
  while (i <= mapped.size()) {
    size_t end = mapped.find('/', i);
    if (end == std::string::npos) end = mapped.size();
    std::string comp = mapped.substr(i, end - i);
    i = end + 1;
    // Doubled slashes give empty components, which are dropped: "a//b" becomes "a/b".
    if (comp.empty()) continue;
    std::string candidate = out + comp;
    if (searching && comp != "." && comp != ".." && !exists(candidate)) {
      std::string match = find_nocase(out.empty() ? "." : out, comp);
      // Nothing can exist below a missing component, so the rest is appended without further
      // scans.
      if (match.empty())
        searching = false;
      else
        candidate = out + match;
    }
    out = candidate;
    if (end < mapped.size()) out += '/';
  }
  if (out.empty()) return mapped;
  return out;
}

std::string parent_folder(std::string_view host) {
  size_t cut = host.find_last_of("/\\");
  if (cut == std::string_view::npos) return ".";
  if (cut == 0) return "/";
  return std::string(host.substr(0, cut));
}

std::string_view file_part(std::string_view path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace platform
