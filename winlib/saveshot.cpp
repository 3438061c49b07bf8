#include "winlib/saveshot.h"

#include <bit>
#include <memory>
#include <utility>
#include <new>

#include "platform/win32/file.h"
#include "winlib/draw_state.h"
#include "winlib/graph_state.h"
#include "winlib/palette.h"
#include "winlib/rgb_conversion.h"

using namespace win32;

namespace {

constexpr size_t buffer_size = 32 * 1024;

struct pcx_out {
  HANDLE file;
  uint8_t* buffer;
  size_t used = 0;
  bool ok = true;

  void flush() {
    DWORD put = 0;
    if (used && (!WriteFile(file, buffer, DWORD(used), &put, nullptr) || put != used)) ok = false;
    used = 0;
  }
  void put(uint8_t b) {
    buffer[used++] = b;
    if (used >= buffer_size - 4) flush();
  }
  void run(uint8_t value, int count) {
    if (count == 0) return;
    if (count == 1 && value < 0xC0) {
      put(value);
      return;
    }
    put(uint8_t(0xC0 + count));
    put(value);
  }
};

void put16(uint8_t* at, uint32_t v) {
  at[0] = uint8_t(v);
  at[1] = uint8_t(v >> 8);
}

// One row plane: runs of at most 63 that never cross its end.
void encode_row(pcx_out& out, const uint8_t* row, uint32_t width, int bpp, int plane) {
  if (width == 0) return;
  uint8_t value = pcx_pixel(row, bpp, plane);
  int count = 0;
  for (uint32_t x = 0; x < width; ++x) {
    const uint8_t v = pcx_pixel(row + size_t(x) * bpp, bpp, plane);
    if (v == value) {
      if (++count == 63) {
        out.run(value, 63);
        count = 0;
      }
    } else {
      out.run(value, count);
      value = v;
      count = 1;
    }
  }
  out.run(value, count);
}

// Pixels are read bpp bytes at a time: no more than the draw target holds.
bool depth_fits(int bpp) {
  ddraw::DDPIXELFORMAT format;
  return bpp >= 1 && bpp <= 4 && graph_state.draw_target &&
         graph_state.draw_target->GetPixelFormat(&format) == ddraw::DD_OK &&
         int(format.dwRGBBitCount / 8) >= bpp;
}

}  // namespace

uint8_t pcx_pixel(const uint8_t* p, int bpp, int plane) {
  if (bpp == 1) return p[0];
  const uint32_t masks[3] = {screen_format.red_mask, screen_format.green_mask,
                             screen_format.blue_mask};
  const uint8_t shifts[3] = {rgb_conversion.shift_r, rgb_conversion.shift_g,
                             rgb_conversion.shift_b};
  uint32_t pixel = 0;
  for (int i = 0; i < bpp; ++i) pixel |= uint32_t(p[i]) << (8 * i);
  return uint8_t(std::rotr(pixel & masks[plane], shifts[plane]));
}

int save_pcx(const char* name, int bpp) {
  if (!depth_fits(bpp)) return 0;
  HANDLE file = CreateFile(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[buffer_size]);
  if (!buffer) {
    CloseHandle(file);
    return 0;
  }
  pcx_out out{file, buffer.get()};
  const uint32_t width = target_size.width, height = target_size.height;
  const int planes = bpp == 1 ? 1 : 3;
  uint8_t header[128] = {0x0A, 5, 1, 8};
  put16(header + 8, width - 1);
  put16(header + 10, height - 1);
  put16(header + 12, width);
  put16(header + 14, height);
  header[65] = uint8_t(planes);
  put16(header + 66, width);
  for (uint8_t b : header) out.put(b);

  lock_vscreen();
  for (uint32_t y = 0; y < height; ++y)
    for (int plane = 0; plane < planes; ++plane)
      encode_row(out, vscreen_ptr() + size_t(y) * vscreen_pitch(), width, bpp, plane);
  out.flush();
  unlock_vscreen();

  if (planes == 1) {
    uint8_t palette[768] = {};
    winlib::push_palrange(0, 256);
    winlib::getpal(palette);
    winlib::pop_palrange();
    out.put(0x0C);
    for (uint8_t b : palette) out.put(b);
    out.flush();
  }
  return CloseHandle(file) && out.ok ? 1 : 0;
}

int save_pcx_default(const char* name) { return save_pcx(name, int(screen_format.bpp)); }
