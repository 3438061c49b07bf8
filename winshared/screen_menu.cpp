/*
 * Runs the extra system-menu items of a game window and carries out what they ask for.
 * menu_command changes the caller's magnify and speed indexes through references, and a new
 * magnification flows through outer_rect and place_magnified into a window resize. The screenshot
 * side is separate: shot_name finds a free file name, and write_pcx sends a header, the encoded
 * rows and, for one-byte pixels, a palette through one buffered writer. Write errors are
 * remembered there and reported once at the end.
 */
#include "winshared/screen_menu.h"

#include <cstdio>
#include <memory>
#include <new>

#include "platform/win32/file.h"
#include "platform/win32/user.h"
#include "winshared/position_file.h"

namespace winshared {

using namespace win32;

const int32_t magnify_factors[3] = {0x8000, 0x10000, 0x20000};

int32_t magnify_length(int32_t length, int index) {
  // Adding 0x8000, half of 1.0 in 16.16, rounds to the nearest pixel: length 5 at 50% gives 3. The
  // product is 64-bit so that a long length cannot overflow before the shift.
  return int32_t((int64_t{length} * magnify_factors[index] + 0x8000) >> 16);
}

void add_menu_items(HWND window, screen_menus& m, uint8_t magnify_index, uint8_t speed_index) {
  static const char* const magnify_texts[3] = {"&50%", "&100%", "&200%"};
  static const char* const speed_texts[6] = {"&Stop", "25%", "&50%", "&100%", "&200%", "&400%"};
  HMENU sys = m.system = GetSystemMenu(window, FALSE);
  if (!sys) return;
  m.magnify = CreatePopupMenu();
  for (int i = 0; i < 3; ++i) AppendMenu(m.magnify, MF_STRING, cmd_magnify + i, magnify_texts[i]);
  m.speed = CreatePopupMenu();
  for (int i = 0; i < 6; ++i) AppendMenu(m.speed, MF_STRING, cmd_speed + i, speed_texts[i]);
  AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
  AppendMenu(sys, MF_POPUP, reinterpret_cast<UINT_PTR>(m.magnify), "M&agnify");
  AppendMenu(sys, MF_POPUP, reinterpret_cast<UINT_PTR>(m.speed), "&Speed");
  AppendMenu(sys, MF_STRING, cmd_redraw, "&Redraw");
  AppendMenu(sys, MF_STRING, cmd_save_shot, "Sa&ve shot");
  CheckMenuItem(m.magnify, cmd_magnify + magnify_index, MF_CHECKED);
  CheckMenuItem(m.speed, cmd_speed + speed_index, MF_CHECKED);
}

void move_check(HMENU menu, unsigned base, uint8_t& index, unsigned id) {
  // The old item is found from the index, so it must be unchecked before the index changes.
  // Without a menu the index still changes.
  if (menu) CheckMenuItem(menu, base + index, MF_UNCHECKED);
  index = uint8_t(id - base);
  if (menu) CheckMenuItem(menu, id, MF_CHECKED);
}

bool menu_command(const menu_window& w, unsigned id, void (*redraw)(), void (*save_shot)()) {
  if (id >= cmd_speed && id <= cmd_speed + 5) {
    move_check(w.speed_menu, cmd_speed, w.speed_index, id);
  } else if (id >= cmd_magnify && id <= cmd_magnify + 2) {
    const uint8_t index = uint8_t(id - cmd_magnify);
    // Choosing the current magnification again is answered without touching the window.
    if (index == w.magnify_index) return true;
    move_check(w.magnify_menu, cmd_magnify, w.magnify_index, id);
    place_magnified(w.window, w.width, w.height, w.style, index);
    PostMessage(w.window, WM_PAINT, 0, 0);
    return true;
  } else if (id == cmd_redraw) {
    redraw();
  } else if (id == cmd_save_shot) {
    save_shot();
  }
  return false;
}

RECT outer_rect(uint32_t width, uint32_t height, uint32_t style, int index) {
  RECT r{0, 0, magnify_length(int32_t(width), index), magnify_length(int32_t(height), index)};
  AdjustWindowRect(&r, style, FALSE);
  return r;
}

void place_magnified(HWND window, uint32_t width, uint32_t height, uint32_t style, int index) {
  const RECT outer = outer_rect(width, height, style, index);
  // AdjustWindowRect moves the left and top edges away from 0, so the outer size is the difference
  // of the edges, not right and bottom alone.
  const int32_t ow = outer.right - outer.left, oh = outer.bottom - outer.top;
  const int32_t cw = magnify_length(int32_t(width), index);
  RECT now{};
  GetWindowRect(window, &now);
  POINT client{0, 0};
  ClientToScreen(window, &client);
  // The width of the left frame, which turns the aligned client edge back into the outer edge that
  // SetWindowPos expects. With a frame of 4 and a client at 101, the client goes to 104 and the
  // window to 100.
  const int32_t frame_left = client.x - now.left;
  int32_t left = keep_on_screen(client.x, cw, GetSystemMetrics(SM_CXSCREEN));
  left = (left + 3) & ~3;
  const int32_t top = keep_on_screen(now.top, oh, GetSystemMetrics(SM_CYSCREEN));
  SetWindowPos(window, HWND_TOP, left - frame_left, top, ow, oh, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string shot_name(const char* title) {
  // The underscores are the padding: the loop overwrites only as many as the title has characters,
  // so "a:b" gives a_b_0000.pcx.
  char prefix[5] = "____";
  if (!title) title = "";
  for (int i = 0; i < 4 && title[i]; ++i) {
    const char ch = title[i];
    prefix[i] = (ch == '/' || ch == '\\' || ch == ':') ? '_' : ch;
  }
  for (unsigned n = 0; n <= 9999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%4.4u.pcx", prefix, n);
    HANDLE f = CreateFile(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
    if (f == INVALID_HANDLE_VALUE) return name;
    CloseHandle(f);
  }
  return "";
}

namespace {

constexpr size_t buffer_size = 32 * 1024;

struct pcx_out {
  HANDLE file;
  uint8_t* buffer;
  size_t used = 0;
  bool ok = true;

  void flush() {
    DWORD put = 0;
    // A failure stays recorded in `ok` while `used` is still cleared, so later bytes keep fitting
    // in the buffer and the caller needs to check only once.
    if (used && (!WriteFile(file, buffer, DWORD(used), &put, nullptr) || put != used)) ok = false;
    used = 0;
  }
  void put(uint8_t b) {
    buffer[used++] = b;
    if (used >= buffer_size - 4) flush();
  }
  void run(uint8_t value, int count) {
    if (count == 0) return;
    // A lone byte of 0xC0 or more would read as a run count, so it is written as a run of one:
    // 0xC5 becomes C1 C5. Smaller lone bytes stand for themselves.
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
void encode_row(pcx_out& out, const uint8_t* row, uint32_t width, int bpp, int plane,
                const common::pixel_layout& layout) {
  if (width == 0) return;
  uint8_t value = pcx_pixel(row, bpp, plane, layout);
  int count = 0;
  for (uint32_t x = 0; x < width; ++x) {
    const uint8_t v = pcx_pixel(row + size_t(x) * bpp, bpp, plane, layout);
    if (v == value) {
      // The count has six bits beside 0xC0, so 63 is the longest run. A row of 100 equal pixels
      // gives runs of 63 and 37. When a run ends exactly at 63 the count left is 0, which run()
      // ignores.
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

}  // namespace

uint8_t pcx_pixel(const uint8_t* p, int bpp, int plane, const common::pixel_layout& layout) {
  if (bpp == 1) return p[0];
  uint32_t pixel = 0;
  // Joins the bytes lowest first, so 34 12 becomes 0x1234, before the plane's mask picks its
  // channel. `plane` must be 0..2 here; at one byte it is not used.
  for (int i = 0; i < bpp; ++i) pixel |= uint32_t(p[i]) << (8 * i);
  return uint8_t(common::channel_of(pixel, layout.masks[plane], layout.shifts[plane]));
}

int write_pcx(const char* name, const uint8_t* pixels, int32_t pitch, uint32_t width, uint32_t height, int bpp,
              const common::pixel_layout& layout, const uint8_t* palette) {
  HANDLE file = CreateFile(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[buffer_size]);
  if (!buffer) {
    CloseHandle(file);
    return 0;
  }
  pcx_out out{file, buffer.get()};
  const int planes = bpp == 1 ? 1 : 3;
  uint8_t header[128] = {0x0A, 5, 1, 8};
  // The header holds the last column and row, not the size: width 640 is stored as 639, bytes 7F
  // 02. put16 keeps only the low 16 bits.
  put16(header + 8, width - 1);
  put16(header + 10, height - 1);
  put16(header + 12, width);
  put16(header + 14, height);
  header[65] = uint8_t(planes);
  put16(header + 66, width);
  // The header and the palette go through put() directly, because only pixel rows are run-length
  // encoded.
  for (uint8_t b : header) out.put(b);
  for (uint32_t y = 0; y < height; ++y)
    for (int plane = 0; plane < planes; ++plane)
      encode_row(out, pixels + size_t(y) * pitch, width, bpp, plane, layout);
  if (planes == 1) {
    out.put(0x0C);
    // 256 colours of three bytes; without a palette the block is still written at full length, as
    // zeros.
    for (int i = 0; i < 768; ++i) out.put(palette ? palette[i] : 0);
  }
  out.flush();
  // CloseHandle comes first in the condition so that the file is closed even after a failed write.
  return CloseHandle(file) && out.ok ? 1 : 0;
}

void align_client_left(HWND window) {
  POINT client{0, 0};
  ClientToScreen(window, &client);
  if (!(client.x & 3)) return;
  RECT r{};
  GetWindowRect(window, &r);
  // Rounds to the nearest multiple of 4: 101 goes to 100, 102 and 103 to 104. The outer edge then
  // moves by the same difference, which leaves the frame width out of the sum.
  const LONG aligned = (client.x + 2) & ~3;
  SetWindowPos(window, HWND_TOP, r.left + aligned - client.x, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace winshared
