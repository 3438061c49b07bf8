#include "flow/policy.h"

#include "world/policy.h"

#include <cstring>
#include <vector>

namespace flow::policy {
namespace {

constexpr size_t palette_size = 768;
constexpr size_t picture_limit = 4u << 20;

}  // namespace

// The DOS game takes a picture's palette from the last 768 bytes of its file.
bool zone_palette(const char* name, uint8_t* palette) {
  std::vector<uint8_t> file;
  if (!world::policy::read_file(name, file, picture_limit) || file.size() < palette_size) return false;
  std::memcpy(palette, file.data() + file.size() - palette_size, palette_size);
  return true;
}

}  // namespace flow::policy
