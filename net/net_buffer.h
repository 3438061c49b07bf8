// The one buffer every network message of the game is built in and read
// from: 1024 bytes, little-endian fields from its start, no type or length
// field (both machines know which message comes next).
//
// Reading is bounded: a get past the end of what arrived answers 0 and marks
// the buffer short, so a message that is too short is seen as broken rather
// than read beyond. Writing past the block's end is likewise dropped and
// marked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace net {

constexpr size_t net_buffer_size = 1024;

struct net_buffer {
  uint8_t users = 0;                    // 1 while the block is allocated
  std::unique_ptr<uint8_t[]> block;
  uint8_t* base = nullptr;
  uint8_t* end = nullptr;               // base + 1024 writing, base + received length reading
  uint8_t* cursor = nullptr;
  bool broken = false;                  // a get or put went past end, or a string had no end

  // Allocates the block (kept when already there), users + 1; answers true.
  bool alloc();
  // When users is not 0: users - 1, and the block goes with the last user.
  void free();
  // Cursor to base, end to base + 1024, the broken mark cleared.
  void reset();

  void put_byte(uint8_t v);
  void put_word(uint16_t v);
  void put_dword(uint32_t v);
  // The text with its NUL.
  void put_string(const char* text);

  uint8_t get_byte();
  uint16_t get_word();
  uint32_t get_dword();
  // The byte at the cursor (0 at the end), the cursor unmoved.
  uint8_t peek_byte() const;
  // Copies bytes up to and including the NUL into `dest` (at most `size`
  // bytes); false, with `dest` empty and the buffer broken, when no NUL lies
  // within `size` bytes before the end.
  bool get_string(char* dest, size_t size);

  // Bytes written so far (cursor - base).
  size_t length() const { return size_t(cursor - base); }
  // Bytes left to read (end - cursor).
  size_t remaining() const { return size_t(end - cursor); }
  // A message read whole: nothing broken and nothing left over.
  bool read_exactly() const { return !broken && cursor == end; }
  // Makes the buffer hold `n` received bytes for reading (n at most 1024).
  void received(size_t n);

 private:
  bool room(size_t n);
};

}  // namespace net
