/*
 * Starts a program with posix_spawn and leaves a detached thread to collect its exit status. The
 * path is checked first, then the argument array, file actions and signal attributes are built and
 * handed to the one spawn call. Failures up to that call come back as false with a reason; how the
 * program ends later is not reported.
 */
#include "platform/win32/spawn.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace win32 {
namespace {

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Waits for the child on a thread of its own, so that it leaves no zombie
// and no other child's status is taken.
void reap(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

bool start_process(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                   std::string* error) {
  struct stat st{};
  if (program.empty() || program[0] != '/') return fail(error, "not an absolute path: " + program);
  if (stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(program.c_str(), X_OK) != 0)
    return fail(error, "not an executable file: " + program);

  // Holds the writable copies that argv points into. It must be complete before the pointers are
  // taken, since growth could move the strings, and must outlive the spawn call.
  std::vector<std::string> strings{program};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Closes descriptors from 3 up in the child; standard output and error stay shared with this
  // process.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Signals the child should meet as a freshly started program does.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGUSR1, SIGUSR2}) sigaddset(&defaults, sig);
  // A blocked mask and ignored signals would otherwise survive into the new program.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno, so rc is what gets described.
  if (rc != 0) return fail(error, "cannot start " + program + ": " + std::strerror(rc));
  reap(pid);
  return true;
}

}  // namespace win32
