#include "platform/win32/path.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace win32 {

namespace {

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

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
    if (same_name_nocase(entry, name) && (best.empty() || entry < best)) best = entry;
  }
  closedir(dir);
  return best;
}

std::string folder_under_home(const char* variable, const char* fallback) {
  const char* base = std::getenv(variable);
  std::string root;
  if (base && base[0] == '/') {
    root = base;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') return {};
    root = std::string(home) + "/" + fallback;
  }
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root + "/korvessa";
}

}  // namespace

bool same_name_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

std::string host_path(std::string_view path) {
  std::string out;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    path.remove_prefix(2);
    if (path.empty()) return "/";
  }
  out.reserve(path.size());
  for (char c : path) out.push_back(c == '\\' ? '/' : c);
  return out;
}

std::string resolve_path(std::string_view path) {
  const std::string mapped = host_path(path);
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
    if (comp.empty()) continue;
    std::string candidate = out + comp;
    if (searching && comp != "." && comp != ".." && !exists(candidate)) {
      std::string match = find_nocase(out.empty() ? "." : out, comp);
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

std::string windows_path(std::string_view host) {
  std::string out;
  if (!host.empty() && host[0] == '/') out = "C:";
  for (char c : host) out.push_back(c == '/' ? '\\' : c);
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

std::string user_config_folder() { return folder_under_home("XDG_CONFIG_HOME", ".config"); }

std::string user_cache_folder() { return folder_under_home("XDG_CACHE_HOME", ".cache"); }

bool make_private_folder(const std::string& host) {
  if (host.empty()) return false;
  for (size_t cut = host.find('/', 1); ; cut = host.find('/', cut + 1)) {
    std::string part = host.substr(0, cut);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (cut == std::string::npos) break;
  }
  struct stat st;
  return lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
}

}  // namespace win32
