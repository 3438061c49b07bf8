// The LZARI coder of "LZAR" files: LZSS over a 4096-byte ring with adaptive
// arithmetic coding of the characters and fixed coding of match positions,
// over a 16-bit coding range.
//
// An "LZAR" file is the magic "LZAR", the unpacked size (u32) and the code
// stream. The coder runs over a small file interface, so that the Windows
// side (member handles, 4 KB stream buffers) and the DOS side (DOS handles,
// 16 KB) share it.
#pragma once

#include <cstdint>

namespace common {

constexpr uint32_t lzar_buffer_windows = 4096;
constexpr uint32_t lzar_buffer_dos = 16384;
constexpr uint32_t lzar_header_size = 8;

// One file as the coder reaches it.
struct lzar_file_io {
  void* context = nullptr;
  // Up to `count` bytes into `buffer`: the bytes read, 0 at the end, -1 on failure.
  int32_t (*read)(void* context, void* buffer, uint32_t count) = nullptr;
  // Writes all `count` bytes; false when it could not.
  bool (*write)(void* context, const void* buffer, uint32_t count) = nullptr;
};

using lzar_progress = void (*)();

enum class lzar_status {
  ok,
  not_lzar,       // the input does not start with "LZAR"; nothing written
  corrupt,        // the code stream ends before the unpacked size is reached
  read_failed,
  write_failed,
};

struct lzar_outcome {
  lzar_status status = lzar_status::ok;
  uint32_t size = 0;      // the unpacked size the header gives
  uint32_t written = 0;   // bytes delivered to the output
};

// Where decoded bytes go: straight into the caller's memory (at most `limit`
// bytes; output stops there, even inside a match), or to `file` through a
// stream buffer. `progress` (when set, with `steps` not 0) is called each
// time the decoded count passes another size / steps bytes (at least 1).
struct lzar_output {
  uint8_t* memory = nullptr;
  uint32_t limit = 0;
  const lzar_file_io* file = nullptr;
  lzar_progress progress = nullptr;
  uint32_t steps = 0;
};

// Reads a whole "LZAR" file from the start of `in`.
lzar_outcome lzar_decode_io(const lzar_file_io& in, const lzar_output& out, uint32_t buffer_size);

// Packs the first `size` bytes of `in` into `out` as an "LZAR" file.
// `progress` is called each time the count of bytes read passes another
// size / steps. Input that ends before `size` bytes gives read_failed.
lzar_outcome lzar_encode_io(const lzar_file_io& in, uint32_t size, const lzar_file_io& out,
                            lzar_progress progress, uint32_t steps, uint32_t buffer_size);

}  // namespace common
