/*
 * Reads and writes fixed-size name fields, bounding each length with strnlen; a null source clears
 * the field.
 */
#include "flow/player_names.h"

#include <cstring>

namespace flow {

std::string name_of(const name_field& field) { return std::string(field, strnlen(field, name_length)); }

void copy_name(name_field& to, const char* from) {
  const size_t n = from ? strnlen(from, name_length) : 0;
  std::memset(to, 0, sizeof to);
  if (n) std::memcpy(to, from, n);
}

}  // namespace flow
