// fuzz-deps: common fixtures
// Decodes arbitrary bytes as an "LZAR" file into memory and into a file,
// never past the limit; and packs them, which must decode back unchanged.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/lzari.h"
#include "fixtures/lzar_writer.h"

using fixtures::memory_file;
using fixtures::memory_io;

// Decodes the raw input twice, into a bounded buffer and into a sink, accepting any status and
// checking only the byte counts. The third decode takes the packed input and must succeed with
// exactly the original bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fixtures::bytes input(data, data + size);
  {
    memory_file in(&input);
    const common::lzar_file_io io = memory_io(in);
    std::vector<uint8_t> out(4096);
    common::lzar_output o;
    o.memory = out.data();
    // The first byte picks the limit, at most 255 * 16 = 4080, so it stays within the 4096-byte
    // buffer; empty input gives 0.
    o.limit = size ? data[0] * 16u : 0;
    const common::lzar_outcome r = common::lzar_decode_io(io, o, common::lzar_buffer_windows);
    if (r.written > o.limit) abort();
  }
  {
    memory_file in(&input), sink;
    const common::lzar_file_io io = memory_io(in), file = memory_io(sink);
    common::lzar_output o;
    o.file = &file;
    const common::lzar_outcome r = common::lzar_decode_io(io, o, common::lzar_buffer_dos);
    if (r.written != sink.out.size() || r.written > r.size) abort();
  }
  const fixtures::bytes packed = fixtures::lzar_pack(input);
  memory_file in(&packed);
  const common::lzar_file_io io = memory_io(in);
  // The spare last byte lies just past the limit, and its 0xEE must survive the decode.
  std::vector<uint8_t> back(size + 1, 0xEE);
  common::lzar_output o;
  o.memory = back.data();
  o.limit = static_cast<uint32_t>(size);
  const common::lzar_outcome r = common::lzar_decode_io(io, o, common::lzar_buffer_windows);
  if (r.status != common::lzar_status::ok || r.written != size || back[size] != 0xEE ||
      (size && std::memcmp(back.data(), data, size) != 0))
    abort();
  return 0;
}
