// fuzz-deps: common
// Parses arbitrary bytes as a sprite file and, when it is accepted, draws
// every sprite through the clipped walkers and the scaled sampler: nothing a
// file can hold may make them read or write outside their buffers.
#include "common/rle.h"
#include "common/sman.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int target_w = 96, target_h = 64;

void draw(const uint8_t* block, const common::sman_sprite& s, int x, int y, std::vector<uint8_t>& target) {
  const common::sprite_clip c =
      common::clip_image(x - s.hot_x, y - s.hot_y, s.width, s.height, 0, 0, target_w, target_h);
  if (c.empty()) return;
  uint8_t* row = nullptr;
  common::rle_walk(
      block, s.width, 1, c, [&](int r) { row = target.data() + (c.y + r) * target_w + c.x; },
      [&](int dx, const uint8_t* p, int n) { std::memcpy(row + dx, p, n); });
  for (int r = 0; r < c.height; ++r) {
    uint8_t* out = target.data() + (c.y + r) * target_w + c.x;
    common::rle_zoom_row(common::rle_row(block, c.skip_y + r), 1, static_cast<uint32_t>(c.skip_x) << 16, 0x8000,
                         c.width, [&](int i, const uint8_t* p) { out[i] = *p; });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  common::sman_file f;
  if (!common::sman_parse(data, size, f)) return 0;
  std::vector<uint8_t> target(target_w * target_h);
  for (const common::sman_sprite& s : f.sprites) {
    if (!f.rle) continue;
    const uint8_t* block = data + s.offset;
    for (int x : {-s.width / 2, 10, target_w - s.width / 3})
      for (int y : {-s.height / 2, 5, target_h - 2}) draw(block, s, x + s.hot_x, y + s.hot_y, target);
    (void)common::rle_size(block, s.height, 1);
  }
  return 0;
}
