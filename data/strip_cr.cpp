/*
 * Shifts the kept bytes forward; those past the returned length are unspecified.
 */
#include <algorithm>

#include "data/archive.h"

namespace data {

size_t strip_cr(char* buffer, size_t length) {
  if (!buffer) return 0;
  return static_cast<size_t>(std::remove(buffer, buffer + length, '\r') - buffer);
}

}  // namespace data
