/*
 * Turns paths between Windows and host form, and finds or creates per-user folders. host_path
 * works on the text alone and resolve_path looks its result up without case. A folder lookup that
 * finds no home gives an empty string, which make_private_folder refuses.
 */
#include "platform/win32/path.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace win32 {

namespace {

std::string folder_under_home(const char* variable, const char* fallback) {
  const char* base = std::getenv(variable);
  std::string root;
  if (base && base[0] == '/') {
    root = base;
  } else {
    const char* home = std::getenv("HOME");
    // Without an absolute HOME, the password entry of the real user decides.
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

std::string host_path(std::string_view path) {
  if (platform::drive_letter(path)) {
    path = platform::without_drive(path);
    if (path.empty()) return "/";
  }
  return platform::with_slashes(path);
}

std::string resolve_path(std::string_view path) { return platform::resolve_nocase(host_path(path)); }

std::string windows_path(std::string_view host) {
  std::string out;
  if (!host.empty() && host[0] == '/') out = "C:";
  for (char c : host) out.push_back(c == '/' ? '\\' : c);
  return out;
}

std::string user_config_folder() { return folder_under_home("XDG_CONFIG_HOME", ".config"); }

std::string user_cache_folder() { return folder_under_home("XDG_CACHE_HOME", ".cache"); }

bool make_private_folder(const std::string& host) {
  if (host.empty()) return false;
  // The search starts at 1 to skip the leading slash: "/a/b" makes "/a", then "/a/b". Folders
  // already there (EEXIST) are passed over.
  for (size_t cut = host.find('/', 1); ; cut = host.find('/', cut + 1)) {
    std::string part = host.substr(0, cut);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (cut == std::string::npos) break;
  }
  struct stat st;
  // EEXIST also covers a plain file, so the type and owner are checked here.
  return lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
}

}  // namespace win32
