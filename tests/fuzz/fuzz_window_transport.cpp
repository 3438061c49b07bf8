// fuzz-deps: platform_win32
// Reads arbitrary bytes as a frame of the same-machine window transport:
// the reader stays within them, and what it accepts is exactly what the
// writer would have written for the fields it read.
#include <cstdlib>
#include <cstring>

#include "platform/win32/transport_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  win32::detail::transport_frame f;
  if (!win32::detail::read_transport_frame(data, size, f)) return 0;
  const std::vector<uint8_t> again = win32::detail::write_transport_frame(f);
  if (again.size() != size + 4 || std::memcmp(again.data() + 4, data, size) != 0) abort();
  return 0;
}
