// Thread keyboard hooks: called with each key message as the thread's queue
// hands it out, newest hook first.
#include "platform/win32/process.h"
#include "platform/win32/window_table.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace win32 {
namespace {

struct hook_entry {
  HHOOK handle;
  HOOKPROC proc;
};

// Each thread has its own chain, so no lock is needed, and a hook can be found or removed only on
// the thread that set it.
thread_local std::vector<hook_entry> keyboard_chain;   // newest first
std::atomic<uintptr_t> next_hook{0x200};

auto find_hook(HHOOK hook) {
  return std::find_if(keyboard_chain.begin(), keyboard_chain.end(),
                      [&](const hook_entry& h) { return h.handle == hook; });
}

}  // namespace

HHOOK SetWindowsHookEx(int id, HOOKPROC proc, HINSTANCE, DWORD thread_id) {
  if (id != WH_KEYBOARD || !proc) return nullptr;
  // Id 0 and the caller's own id both mean the calling thread; another thread's chain is out of
  // reach from here.
  if (thread_id != 0 && thread_id != GetCurrentThreadId()) return nullptr;
  HHOOK handle = reinterpret_cast<HHOOK>(next_hook.fetch_add(1));
  keyboard_chain.insert(keyboard_chain.begin(), hook_entry{handle, proc});
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto it = find_hook(hook);
  if (it == keyboard_chain.end()) return FALSE;
  keyboard_chain.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam) {
  auto it = find_hook(hook);
  // The increment steps to the next older hook. An unknown handle or the oldest hook answers 0.
  if (it == keyboard_chain.end() || ++it == keyboard_chain.end()) return 0;
  return it->proc(code, wparam, lparam);
}

namespace detail {

bool run_keyboard_hooks(int code, WPARAM vk, LPARAM lparam) {
  if (keyboard_chain.empty()) return false;
  // Only the newest hook is called here; older ones run if it passes the message on with
  // CallNextHookEx. PeekMessage takes true to mean the key was swallowed.
  return keyboard_chain.front().proc(code, vk, lparam) != 0;
}

}  // namespace detail
}  // namespace win32
