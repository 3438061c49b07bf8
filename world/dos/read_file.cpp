#include "world/policy.h"

#include <cstdio>

namespace world::policy {

// Plain files until the DOS archive hook serves the world.
bool read_file(const char* name, std::vector<uint8_t>& out, size_t limit) {
  std::FILE* f = std::fopen(name, "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  ok = size >= 0 && static_cast<unsigned long>(size) <= limit && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    ok = std::fread(out.data(), 1, out.size(), f) == out.size();
  }
  std::fclose(f);
  return ok;
}

}  // namespace world::policy
