// fuzz-deps: winlib_tc fixtures
// Loads sprite files into the true-colour library on screens of every depth
// and draws every mask with every operation, whole and clipped at each
// edge: well-formed sets built from the input and damaged where it says, and
// raw bytes. Whatever the file holds, a loaded set's blocks are walked only
// inside themselves and the blitters write only inside the screen.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/sman_writer.h"
#include "fixtures/temp_folder.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "winlib_tc/screen.h"
#include "winlib_tc/spriteput.h"
#include "winlib_tc/spriteset.h"

namespace {

constexpr int screen_w = 64, screen_h = 48;
int open_depth = 0;

bool screen(int depth) {
  if (open_depth == depth) return true;
  winlib_tc::closegraph();
  open_depth = 0;
  host::headless::set_desktop_depth(depth);
  if (!winlib_tc::initgraph(screen_w, screen_h, 0x018, 0)) return false;
  open_depth = depth;
  return true;
}

// A well-formed set built from the input: sizes, coding and pixels.
fixtures::bytes build(const uint8_t* data, size_t size) {
  fixtures::sman_set set;
  set.rle = data[0] & 1;
  const int count = 1 + data[1] % 4;
  for (int i = 0; i < count; ++i) {
    const int w = 1 + (data[2] + 7 * i) % 40, h = 1 + (data[2] / 8 + i) % 20;
    fixtures::bytes pixels(size_t(w) * h);
    for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = size > 3 ? data[3 + (k + i) % (size - 3)] : uint8_t(k);
    set.sprites.push_back(fixtures::sman_sprite_from(pixels, w, h, w / 2, h / 2, set.rle));
  }
  if (data[0] & 2) {
    fixtures::bytes palette(768);
    for (int i = 0; i < 768; ++i) palette[i] = uint8_t(i * 3);
    set.palette = palette;
  }
  return fixtures::sman_write(set);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    setenv("KORVA_HOST", "headless", 1);
    return host::init();
  }();
  static temp_folder dir;
  static const std::vector<uint8_t> table(64 * 1024, 0x5A);
  if (!started || size < 4) return 0;
  static const int depths[] = {8, 15, 16, 24, 32};
  const int depth = depths[data[0] % 5];
  const int flags = (data[0] >> 3) & 3;
  fixtures::bytes file;
  if (data[0] & 0x20) {
    file.assign(data + 1, data + size);
  } else {
    file = build(data + 1, size - 1);
    const size_t damage = data[0] >> 6;
    for (size_t i = 0; i < damage && 2 * i + 4 < size; ++i)
      file[(size_t(data[size - 1 - 2 * i]) * 13) % file.size()] = data[size - 2 - 2 * i];
  }
  const std::string path = dir / "set.spr";
  if (!fixtures::write_file(path, file) || !screen(depth)) return 0;
  winlib_tc::spriteset s;
  if (!winlib_tc::spriteset::load(s, path.c_str(), flags)) {
    if (s.count() != 0) std::abort();
    return 0;
  }
  for (winlib_tc::spritemask& m : s.masks)
    for (const auto& [x, y] : {std::pair{screen_w / 2, screen_h / 2}, {-3, -2}, {screen_w - 2, screen_h - 1}, {5, -10}}) {
      winlib_tc::spritemask::draw(m, x, y);
      for (int op = 0; op <= 4; ++op) winlib_tc::spritemask::draw_op(m, x, y, op);
      winlib_tc::spriteput_remap(m, x, y, table.data());
      winlib_tc::spriteput_glass(m, x, y, table.data());
      winlib_tc::spriteput_light16(m, x, y, table.data());
      winlib_tc::spritemask::hit(m, x % (m.width + 1), y % (m.height + 1));
    }
  winlib_tc::dodraws();
  return 0;
}
