/*
 * Turns a request to open a file in notepad.exe into the start of a desktop text viewer. The
 * request's form is checked first, then the parameter becomes an absolute path that must name a
 * regular file. The host may take over the start; otherwise the viewers are tried in list order.
 * The list is shared between threads, so it is copied out and replaced whole under its lock.
 */
#include "platform/win32/shell.h"

#include "platform/host/programs.h"
#include "platform/win32/path.h"
#include "platform/win32/spawn.h"

#include <filesystem>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {
namespace {

// The desktop's own opener first, then the desktops' text editors.
std::vector<std::string> builtin_viewers() {
  return {"/usr/bin/xdg-open",  "/usr/bin/gnome-text-editor", "/usr/bin/gedit",   "/usr/bin/kate",
          "/usr/bin/kwrite",    "/usr/bin/mousepad",          "/usr/bin/pluma",   "/usr/bin/xed",
          "/usr/bin/featherpad", "/usr/bin/leafpad",          "/usr/bin/geany"};
}

std::mutex viewers_lock;
std::vector<std::string> viewers = builtin_viewers();

HINSTANCE answer(intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }
constexpr intptr_t started = 42;

bool same(const char* a, const char* b) { return a && strcasecmp(a, b) == 0; }

// The parameter names one file; quotes around it are the shell's own.
std::string unquoted(std::string s) {
  // The size check keeps a lone quote from counting as both ends of a pair.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

std::string absolute_file(const char* name, const char* directory) {
  std::string path = unquoted(name ? name : "");
  if (path.empty()) return "";
  if (directory && *directory) path = std::string(directory) + "\\" + path;
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(resolve_path(path), ec);
  // A failure gives an empty path, which regular_file rejects, so the caller sees SE_ERR_FNF.
  return ec ? "" : full.lexically_normal().string();
}

bool regular_file(const std::string& path) {
  struct stat st{};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> text_viewers() {
  std::lock_guard g(viewers_lock);
  return viewers;
}

void set_text_viewers(std::vector<std::string> list) {
  std::lock_guard g(viewers_lock);
  viewers = std::move(list);
}

HINSTANCE ShellExecute(HWND, const char* operation, const char* file, const char* parameters,
                       const char* directory, int show) {
  // A null operation counts as "open", but a null file matches nothing and is refused.
  if ((operation && !same(operation, "open")) || !same(file, "notepad.exe")) return answer(SE_ERR_NOASSOC);
  std::string target = absolute_file(parameters, directory);
  if (!regular_file(target)) return answer(SE_ERR_FNF);
  if (host::intercept_program_start(host::program_start{file, {target}, show})) return answer(started);
  // This loops over a copy, so the lock is not held while processes start. A viewer that is
  // missing or fails to start passes the turn to the next.
  for (const std::string& viewer : text_viewers())
    if (access(viewer.c_str(), X_OK) == 0 && start_process(viewer, {target})) return answer(started);
  return answer(SE_ERR_NOASSOC);
}

}  // namespace win32
