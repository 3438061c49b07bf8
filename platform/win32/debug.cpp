/*
 * Takes debug texts and, on the headless backend, appends them to a locked list that debug_texts
 * copies out and clear_debug_texts empties; printing to standard error is decided separately, so a
 * text can go to both, one or neither.
 */
#include "platform/win32/debug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/host/host.h"

namespace win32 {
namespace {

std::mutex texts_lock;
std::vector<std::string> recorded;

bool to_standard_error() {
  const char* v = std::getenv("KORVA_DEBUG_OUTPUT");
  return v && *v && std::strcmp(v, "0") != 0;
}

}  // namespace

void OutputDebugString(const char* text) {
  if (!text) return;
  if (host::current_backend() == host::backend::headless) {
    std::lock_guard g(texts_lock);
    recorded.emplace_back(text);
  }
  if (to_standard_error()) std::fputs(text, stderr);
}

std::vector<std::string> debug_texts() {
  std::lock_guard g(texts_lock);
  return recorded;
}

void clear_debug_texts() {
  std::lock_guard g(texts_lock);
  recorded.clear();
}

}  // namespace win32
