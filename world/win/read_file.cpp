/*
 * Passes whole-file reads, with their size limit, to the library's arc_read_whole.
 */
#include "winlib/picture.h"
#include "world/policy.h"

namespace world::policy {

bool read_file(const char* name, std::vector<uint8_t>& out, size_t limit) {
  return winlib::arc_read_whole(name, out, limit);
}

}  // namespace world::policy
