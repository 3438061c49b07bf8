/*
 * Moves one cursor through a shared block for both writing and reading. reset opens the whole
 * block for writing, and received limits it to the bytes that arrived. Each put or get asks room
 * first; a refusal leaves the cursor where it is and sets broken, which lasts until the next reset
 * or received.
 */
#include "net/net_buffer.h"

#include <algorithm>
#include <cstring>

namespace net {

bool net_buffer::alloc() {
  if (!block) block = std::make_unique<uint8_t[]>(net_buffer_size);
  // Each alloc needs its own free. A further alloc keeps the block but rewinds it, dropping any
  // message in progress.
  ++users;
  base = block.get();
  reset();
  return true;
}

void net_buffer::free() {
  if (users == 0) return;
  if (--users != 0) return;
  block.reset();
  base = end = cursor = nullptr;
}

void net_buffer::reset() {
  cursor = base;
  end = base ? base + net_buffer_size : nullptr;
  broken = false;
}

void net_buffer::received(size_t n) {
  cursor = base;
  end = base ? base + std::min(n, net_buffer_size) : nullptr;
  broken = false;
}

bool net_buffer::room(size_t n) {
  // The cursor is tested first because it is null while no block is allocated.
  if (cursor && remaining() >= n) return true;
  broken = true;
  return false;
}

void net_buffer::put_byte(uint8_t v) {
  if (room(1)) *cursor++ = v;
}

void net_buffer::put_word(uint16_t v) {
  if (!room(2)) return;
  *cursor++ = uint8_t(v);
  *cursor++ = uint8_t(v >> 8);
}

void net_buffer::put_dword(uint32_t v) {
  if (!room(4)) return;
  // Lowest byte first: 0x00010207 is stored as 07 02 01 00.
  for (int i = 0; i < 4; ++i) *cursor++ = uint8_t(v >> (8 * i));
}

void net_buffer::put_string(const char* text) {
  const size_t n = std::strlen(text ? text : "") + 1;
  if (!room(n)) return;
  std::memcpy(cursor, text ? text : "", n);
  cursor += n;
}

uint8_t net_buffer::get_byte() { return room(1) ? *cursor++ : 0; }

uint16_t net_buffer::get_word() {
  if (!room(2)) return 0;
  const uint16_t v = uint16_t(cursor[0] | cursor[1] << 8);
  cursor += 2;
  return v;
}

uint32_t net_buffer::get_dword() {
  if (!room(4)) return 0;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(cursor[i]) << (8 * i);
  cursor += 4;
  return v;
}

uint8_t net_buffer::peek_byte() const { return cursor && cursor < end ? *cursor : 0; }

bool net_buffer::get_string(char* dest, size_t size) {
  if (size == 0) return false;
  // The search stops at the nearer of dest's size and the end of the data, so with a size of 9 the
  // NUL must be among the next 9 bytes.
  const size_t span = cursor ? std::min(size, remaining()) : 0;
  const void* nul = span ? std::memchr(cursor, 0, span) : nullptr;
  if (!nul) {
    dest[0] = '\0';
    broken = true;
    return false;
  }
  const size_t n = size_t(static_cast<const uint8_t*>(nul) - cursor) + 1;
  std::memcpy(dest, cursor, n);
  cursor += n;
  return true;
}

}  // namespace net
