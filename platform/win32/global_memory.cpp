/*
 * Keeps memory blocks as byte vectors in one table, under one mutex, and names each by a number
 * that only grows. Both ways of making a block go through enter(), and the other calls look the
 * handle up and treat a missing one as a plain failure.
 */
#include "platform/win32/global_memory.h"

#include <map>
#include <mutex>
#include <new>

namespace win32 {
namespace {

struct block {
  std::vector<uint8_t> bytes;
  int locks = 0;
};

struct block_table {
  std::mutex lock;
  std::map<uintptr_t, block> blocks;
  uintptr_t next = 0x40000000;
};

block_table& table() {
  static block_table* t = new block_table;   // never destroyed, like the windows
  return *t;
}

constexpr uintptr_t handle_step = 0x10;

uintptr_t key(HGLOBAL h) { return reinterpret_cast<uintptr_t>(h); }

HGLOBAL enter(std::vector<uint8_t> bytes) {
  block_table& t = table();
  std::lock_guard g(t.lock);
  // The number is used up even if the insertion below runs out of memory; that only leaves a gap.
  const uintptr_t k = t.next;
  t.next += handle_step;
  t.blocks[k].bytes = std::move(bytes);
  return reinterpret_cast<HGLOBAL>(k);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
  if (bytes > global_block_max) return nullptr;
  try {
    return enter(std::vector<uint8_t>(bytes));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The address outlives the table lock because map nodes do not move and nothing here resizes a
// block's vector. It ends when GlobalFree erases the block.
void* GlobalLock(HGLOBAL h) {
  block_table& t = table();
  std::lock_guard g(t.lock);
  auto it = t.blocks.find(key(h));
  if (it == t.blocks.end()) return nullptr;
  ++it->second.locks;
  // An empty block still gives a distinct address.
  return it->second.bytes.empty() ? static_cast<void*>(&it->second) : it->second.bytes.data();
}

BOOL GlobalUnlock(HGLOBAL h) {
  block_table& t = table();
  std::lock_guard g(t.lock);
  auto it = t.blocks.find(key(h));
  // A block with no locks is left at 0, so the count cannot go negative.
  if (it == t.blocks.end() || it->second.locks == 0) return FALSE;
  // After two GlobalLock calls the first unlock answers TRUE and the second FALSE.
  return --it->second.locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL h) {
  block_table& t = table();
  std::lock_guard g(t.lock);
  auto it = t.blocks.find(key(h));
  return it == t.blocks.end() ? 0 : it->second.bytes.size();
}

HGLOBAL GlobalFree(HGLOBAL h) {
  block_table& t = table();
  std::lock_guard g(t.lock);
  return t.blocks.erase(key(h)) ? nullptr : h;
}

namespace detail {

std::vector<uint8_t> global_bytes(HGLOBAL h) {
  block_table& t = table();
  std::lock_guard g(t.lock);
  auto it = t.blocks.find(key(h));
  return it == t.blocks.end() ? std::vector<uint8_t>() : it->second.bytes;
}

HGLOBAL global_from_bytes(const std::vector<uint8_t>& bytes) {
  try {
    return enter(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

size_t global_blocks_alive() {
  block_table& t = table();
  std::lock_guard g(t.lock);
  return t.blocks.size();
}

}  // namespace detail

}  // namespace win32
