// fuzz-deps: fixtures
// Reads arbitrary bytes as a stream of fields, writes them back and checks
// that the writer reproduces exactly what the reader accepted.
#include "fixtures/bytes.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fixtures::byte_reader r(data, size);
  fixtures::byte_writer w;
  while (r.remaining() > 0) {
    switch (r.u8() % 3) {
      case 0: w.u8(0).u8(r.u8()); break;
      case 1: w.u8(1).u16(r.u16()); break;
      default: w.u8(2).u32(r.u32()); break;
    }
  }
  fixtures::byte_reader back(w.data());
  fixtures::byte_writer again;
  while (back.remaining() > 0) {
    switch (back.u8()) {
      case 0: again.u8(0).u8(back.u8()); break;
      case 1: again.u8(1).u16(back.u16()); break;
      case 2: again.u8(2).u32(back.u32()); break;
      default: abort();
    }
  }
  if (back.failed() || again.data() != w.data()) abort();
  return 0;
}
