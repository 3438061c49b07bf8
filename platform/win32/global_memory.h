// Global memory blocks, named by handles that are never reused, so a stale
// handle can neither free nor reach another block. A block posted to a
// window of another process in a window message travels by its bytes and
// arrives there as a new block of that process; the sender's block is gone
// once its bytes have been sent (platform/win32/dde.h).
#pragma once

#include "platform/win32/types.h"

#include <cstddef>
#include <vector>

namespace win32 {

using HGLOBAL = HANDLE;
using SIZE_T = size_t;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// The largest block this stand-in hands out.
constexpr SIZE_T global_block_max = SIZE_T(64) << 20;

// A block of `bytes` (zero-filled: this stand-in always clears); null when
// the size is above global_block_max or memory runs out.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's bytes (the lock count rises), null for a handle that is not a live block.
void* GlobalLock(HGLOBAL block);
// TRUE while the block stays locked.
BOOL GlobalUnlock(HGLOBAL block);
// 0 for a handle that is not a live block.
SIZE_T GlobalSize(HGLOBAL block);
// Null when freed; the handle itself when it names no live block.
HGLOBAL GlobalFree(HGLOBAL block);

namespace detail {
// A copy of a block's bytes (empty when the handle names no block).
std::vector<uint8_t> global_bytes(HGLOBAL block);
// A new block holding the bytes, null when it cannot be had.
HGLOBAL global_from_bytes(const std::vector<uint8_t>& bytes);
// Live blocks, for tests that check nothing is left behind.
size_t global_blocks_alive();
}  // namespace detail

}  // namespace win32
