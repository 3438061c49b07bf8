/*
 * Starts a child process for a Windows program name. _spawnl checks its mode, gathers the variable
 * arguments, has program_file turn the name into a host path and passes both to start_process; no
 * usable path or a failed start ends in ENOENT.
 */
#include "platform/win32/crt.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <string>
#include <vector>

#include "platform/win32/module.h"
#include "platform/win32/path.h"
#include "platform/win32/spawn.h"

namespace win32 {
namespace {

std::atomic<intptr_t> starts{0};

bool executable(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The folder of the running program, in host form with its last '/'.
std::string program_folder() {
  std::vector<char> buf(4096);
  const DWORD n = GetModuleFileName(nullptr, buf.data(), DWORD(buf.size()));
  // A result that fills the buffer may be a cut-off path, so it counts as a failure, and the empty
  // answer makes relative names fail.
  if (n == 0 || n >= buf.size()) return "";
  const std::string path = host_path(std::string_view(buf.data(), n));
  const size_t cut = path.rfind('/');
  return cut == std::string::npos ? "" : path.substr(0, cut + 1);
}

// The program file that a Windows program name stands for.
std::string program_file(const char* name) {
  std::string path = host_path(name);
  if (path.empty()) return "";
  if (path[0] != '/') {
    const std::string folder = program_folder();
    if (folder.empty()) return "";
    path = resolve_path(folder + path);
  }
  const size_t n = path.size();
  // The case of the suffix does not matter. "/opt/app/Tool.EXE" becomes "/opt/app/Tool" if that is
  // executable or if neither file is; the suffixed path wins only when it alone is executable.
  if (n > 4 && strcasecmp(path.c_str() + n - 4, ".exe") == 0) {
    const std::string bare = path.substr(0, n - 4);
    if (executable(bare) || !executable(path)) return bare;
  }
  return path;
}

}  // namespace

intptr_t _spawnl(int mode, const char* cmdname, const char* arg0, ...) {
  if (mode != _P_NOWAIT || !cmdname) {
    errno = EINVAL;
    return -1;
  }
  std::vector<std::string> args;
  if (arg0) {
    va_list list;
    va_start(list, arg0);
    while (const char* a = va_arg(list, const char*)) args.emplace_back(a);
    va_end(list);
  }
  const std::string program = program_file(cmdname);
  if (program.empty() || !start_process(program, args)) {
    errno = ENOENT;
    return -1;
  }
  // Counts successful starts from 1; it is not a process id.
  return ++starts;
}

}  // namespace win32
