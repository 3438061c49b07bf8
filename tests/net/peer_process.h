// The other copy of a same-machine link test: the program link_peer started
// with its command words, in this test's own transport folder, and ended by
// its id.
#pragma once

#include "fixtures/temp_folder.h"
#include "net/link.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace net_test {

class peer_process {
 public:
  // Both copies find each other's windows in the folder; the waits of the
  // link are shortened while the peer lives (still long enough for a busy
  // machine to answer).
  static constexpr std::chrono::milliseconds timeout{1500};
  peer_process() {
    setenv("KORVA_HOST", "headless", 1);
    setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1);
    net::set_link_timeouts(timeout, std::chrono::milliseconds(3000));
  }
  ~peer_process() {
    end();
    net::set_link_timeouts(std::chrono::seconds(5), std::chrono::seconds(120));
  }
  peer_process(const peer_process&) = delete;
  peer_process& operator=(const peer_process&) = delete;

  void start(const std::vector<std::string>& words) {
    std::vector<char*> argv{const_cast<char*>(LINK_PEER)};
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&pid_, LINK_PEER, nullptr, nullptr, argv.data(), environ), 0);
  }
  // The exit code once the peer has ended by itself, serving this copy's
  // window messages meanwhile (-1 after 5 s).
  int exit_code() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      net::detail::wait_slice();
    }
    return -1;
  }
  void end() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  temp_folder folder_;
  pid_t pid_ = 0;
};

// Polls until the peer is there (real time, 5 s at most).
inline bool connect(net::dplm_link& link) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!net::dplm_poll(link)) {
    if (std::chrono::steady_clock::now() > until) return false;
    net::detail::wait_slice();
  }
  return true;
}

}  // namespace net_test
