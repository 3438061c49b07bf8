// fuzz-deps: winlib fixtures
// Opens pictures through picture::open with every flag on 8- and 32-bit
// screens and draws them: well-formed files of either depth, damaged at the
// places the input names, and raw bytes. Whatever the file holds, an opened
// picture's surface has the depth and size of the pixels copied into it, and
// nothing is read or written outside a buffer.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/pcx_writer.h"
#include "fixtures/temp_folder.h"
#include "platform/host/host.h"
#include "winlib/graph_state.h"
#include "winlib/picture.h"
#include "winlib/screen.h"

namespace {

constexpr int screen_w = 64, screen_h = 48;
// Larger pictures take the same paths, only slower.
constexpr uint32_t max_pixels = 128 * 128;

int open_bits = 0;

bool screen(int bits) {
  if (open_bits == bits) return true;
  closegraph();
  open_bits = 0;
  if (!initgraph(screen_w, screen_h, graph_fullscreen | graph_no_flip, bits)) return false;
  open_bits = bits;
  return true;
}

// A well-formed file built from the input: depth, size and pixels.
fixtures::bytes build(const uint8_t* data, size_t size) {
  const bool deep = data[0] & 1;
  const int w = 1 + data[1] % 80, h = 1 + data[2] % 60;
  fixtures::bytes pixels(size_t(w) * h * (deep ? 3 : 1));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = size > 3 ? data[3 + i % (size - 3)] : uint8_t(i);
  if (deep) return fixtures::pcx_write24(w, h, pixels);
  fixtures::bytes palette(768);
  for (int i = 0; i < 768; ++i) palette[i] = uint8_t(i * 5);
  return fixtures::pcx_write8(w, h, pixels, palette);
}

// The size the header promises, read as the decoder reads it.
uint32_t promised_pixels(const fixtures::bytes& file) {
  if (file.size() < 68) return 0;
  const uint32_t height = uint32_t(file[10] | file[11] << 8) + 1;
  const uint32_t width = uint32_t(file[66] | file[67] << 8);
  return width * height;
}

void check(const winlib::picture& p) {
  if (p.surface->bytes_per_pixel() != p.bpp || p.surface->width() != p.width ||
      p.surface->height() != p.height || p.kept.size() != size_t(p.width) * p.height * p.bpp)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    setenv("KORVA_HOST", "headless", 1);
    return host::init();
  }();
  static temp_folder dir;
  if (!started || size < 4) return 0;
  const int bits = data[0] & 0x10 ? 32 : 8;
  const int flags = (data[0] >> 1) & 7;
  fixtures::bytes file;
  if (data[0] & 0x20) {
    file.assign(data + 1, data + size);
  } else {
    // Pairs of the tail, after the bytes that built the file, damage it.
    file = build(data + 1, size - 1);
    const size_t damage = data[0] >> 6;
    for (size_t i = 0; i < damage && 2 * i + 4 < size; ++i) {
      const size_t at = (size_t(data[size - 1 - 2 * i]) * 7) % file.size();
      file[at] = data[size - 2 - 2 * i];
    }
  }
  if (promised_pixels(file) > max_pixels) return 0;
  const std::string path = dir / "picture.pcx";
  if (!fixtures::write_file(path, file) || !screen(bits)) return 0;

  winlib::picture p;
  if (!winlib::picture::open(p, path.c_str(), flags)) {
    if (winlib::picture::is_open(p)) std::abort();
    return 0;
  }
  check(p);
  uint8_t* address = nullptr;
  int32_t pitch = 0;
  if (ddraw::DDSURFACEDESC* handle = winlib::picture::lock(p, &address, &pitch, nullptr)) {
    address[0] ^= 1;
    winlib::picture::unlock(p, handle);
  }
  // Drawing needs the draw target's depth; other pictures are for lock only.
  if (p.bpp == uint8_t(bits / 8)) {
    for (const auto& [x, y] : {std::pair{0, 0}, {-3, -2}, {screen_w - 5, screen_h - 3}, {-p.width, 0}})
      winlib::picture::draw(p, x, y);
    dodraws();
  }
  winlib::picture::close(p);
  return 0;
}
