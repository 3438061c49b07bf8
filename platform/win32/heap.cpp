#include "platform/win32/heap.h"

#include "platform/host/host.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace win32 {
namespace {

std::atomic<_PNH> hook{nullptr};

// What operator new runs when the allocator has nothing: the hook decides
// between another try and a failure.
void ask_hook() {
  _PNH h = hook.load();
  if (!h || h(0) == 0) throw std::bad_alloc();
}

}  // namespace

_PNH _set_new_handler(_PNH new_hook) {
  std::set_new_handler(new_hook ? ask_hook : nullptr);
  return hook.exchange(new_hook);
}

void* heap_new(size_t size) {
  const bool refused = host::fault_check("heap.alloc") != 0;
  for (;;) {
    if (void* block = refused ? nullptr : std::malloc(size ? size : 1)) return block;
    _PNH h = hook.load();
    if (!h || h(size) == 0 || refused) return nullptr;
  }
}

void heap_delete(void* block) { std::free(block); }

}  // namespace win32
