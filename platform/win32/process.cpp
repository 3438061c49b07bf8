#include "platform/win32/process.h"

#include "platform/host/host.h"
#include "platform/win32/transport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unistd.h>
#include <sys/syscall.h>
#include <vector>

namespace win32 {
namespace {

struct cleanup_entry {
  cleanup_stage stage;
  cleanup_fn fn;
};

struct cleanup_list {
  std::recursive_mutex lock;
  std::vector<cleanup_entry> entries;
};

cleanup_list& cleanups() {
  static cleanup_list list;
  return list;
}

}  // namespace

void add_cleanup(cleanup_stage stage, cleanup_fn fn) {
  if (!fn) return;
  cleanup_list& c = cleanups();
  std::lock_guard g(c.lock);
  for (const cleanup_entry& e : c.entries)
    if (e.fn == fn) return;
  c.entries.push_back(cleanup_entry{stage, fn});
}

void remove_cleanup(cleanup_fn fn) {
  cleanup_list& c = cleanups();
  std::lock_guard g(c.lock);
  std::erase_if(c.entries, [&](const cleanup_entry& e) { return e.fn == fn; });
}

void run_cleanups() {
  cleanup_list& c = cleanups();
  for (;;) {
    cleanup_fn next = nullptr;
    {
      std::lock_guard g(c.lock);
      auto it = std::min_element(c.entries.begin(), c.entries.end(),
                                 [](const cleanup_entry& a, const cleanup_entry& b) {
                                   return a.stage < b.stage;
                                 });
      if (it == c.entries.end()) return;
      next = it->fn;
      c.entries.erase(it);
    }
    next();
  }
}

// A clean-up or a static clean-up object may itself ask for the normal end;
// the run time's exit must not run twice, so the second ask finishes the
// remaining clean-ups and ends with the code of the first.
std::atomic<bool> exiting{false};
std::atomic<int> exit_code{0};

void exit_program(int code) {
  if (exiting.exchange(true)) {
    run_cleanups();
    std::fflush(nullptr);
    host::program_ending();
    std::_Exit(exit_code.load());
  }
  exit_code = code;
  run_cleanups();
  std::exit(code);
}

void abort_program() {
  host::program_ending();
  detail::transport_remove_files();   // nothing else of ours is cleaned, but no one may wait on them
  std::_Exit(255);
}

BOOL IsDebuggerPresent() { return FALSE; }

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

}  // namespace win32
