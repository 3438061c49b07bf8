// fuzz-deps: common
// Formats arbitrary texts against a fixed set of arguments: whatever the text
// holds, the formatter reads only the arguments it was given and the buffer
// form stays terminated within its size.
#include "common/format.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  common::format_result r = common::format_checked(text, {42, "name", -7});
  if (r.literal < 0) abort();
  char buf[32];
  common::format_to(buf, sizeof buf, text, {1u, "x"});
  if (std::memchr(buf, 0, sizeof buf) == nullptr) abort();
  return 0;
}
