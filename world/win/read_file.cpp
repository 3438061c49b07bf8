#include "data/archive.h"
#include "world/policy.h"

namespace world::policy {

bool read_file(const char* name, std::vector<uint8_t>& out, size_t limit) {
  data::arc_handle h = data::arc_fopen(name);
  if (h == -1) return false;
  int32_t size = data::arc_fseek(h, 0, 2);
  bool ok = size >= 0 && static_cast<size_t>(size) <= limit && data::arc_fseek(h, 0, 0) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    ok = size == 0 || data::arc_fread(h, out.data(), static_cast<uint32_t>(size)) == size;
  }
  data::arc_fclose(h);
  return ok;
}

}  // namespace world::policy
