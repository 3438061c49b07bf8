// fuzz-deps: common
// Splits arbitrary bytes as a language file: every text lies inside the
// buffer and is terminated there, and missing texts read as "".
#include <cstdlib>
#include <cstring>
#include <memory>

#include "data/lang.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> buffer(new char[size + 1]);
  if (size) std::memcpy(buffer.get(), data, size);
  const char* begin = buffer.get();
  common::text_table table;
  common::lang_split(table, std::move(buffer), size, size % 2 ? common::lang_texts_dos : common::lang_texts_windows);
  for (const char* t : table.text) {
    if (!t) abort();
    if (t >= begin && t <= begin + size) {
      if (!std::memchr(t, 0, static_cast<size_t>(begin + size + 1 - t))) abort();
    } else if (*t != '\0') {
      abort();
    }
  }
  return 0;
}
