// The system fonts: a setting, else the font configuration's DejaVu Sans
// (and DejaVu Sans Mono for text screens).
#include "platform/host/dialog.h"
#include "platform/host/text_font.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Finds a font file for each of two faces and keeps the answer for the life of the process. Both
// public functions wrap find_font in a call_once, so later calls return the stored path without
// reading the environment or starting fc-match again. find_font passes both sources through
// readable_file, and an empty result means no usable font.
extern char** environ;

namespace host {
namespace {

constexpr size_t max_path = 4096;

bool readable_file(const std::string& path) {
  // c_str() ends at the first NUL, so a name holding one would open a different path from the one
  // checked.
  if (path.empty() || path.size() >= max_path || path.find('\0') != std::string::npos) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  return ok;
}

// Asks fc-match (found on PATH, run without a shell) for the file of the
// best match; "" when it is missing or answers nothing usable.
std::string ask_fontconfig(const char* family_name) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made by dup2 lacks the close-on-exec flag, so the child keeps its standard output
  // while both original pipe ends close.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char prog[] = "fc-match", fmt_flag[] = "-f", fmt[] = "%{file}";
  std::string family_text = family_name;
  char* family = family_text.data();
  char* argv[] = {prog, fmt_flag, fmt, family, nullptr};
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, prog, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end before reading; while it stays open, the read loop never
  // sees end of file.
  close(out[1]);
  std::string answer;
  if (rc == 0) {
    char buf[512];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) != 0) {
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (answer.size() + static_cast<size_t>(n) > max_path) break;
      answer.append(buf, static_cast<size_t>(n));
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer.clear();
  }
  close(out[0]);
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  return answer;
}

std::string find_font(const char* setting_name, const char* family) {
  // A setting that names no readable regular file falls through to fc-match instead of failing.
  if (const char* setting = std::getenv(setting_name); setting && readable_file(setting)) return setting;
  std::string match = ask_fontconfig(family);
  return readable_file(match) ? match : std::string();
}

}  // namespace

std::string system_font_path() {
  static std::once_flag once;
  static std::string found;
  std::call_once(once, [] { found = find_font("KORVA_FONT", "DejaVuSans"); });
  return found;
}

std::string system_monospace_font_path() {
  static std::once_flag once;
  static std::string found;
  std::call_once(once, [] { found = find_font("KORVA_MONO_FONT", "DejaVuSansMono"); });
  return found;
}

}  // namespace host
