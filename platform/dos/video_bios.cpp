/*
 * Serves int 10h: video_service picks a routine by AH, which works on the guest's registers and
 * answers in them. Installing places the entry points, aims the interrupt vector at one of them,
 * fills the BIOS area and then starts text mode. Mode and cursor changes go both to the BIOS data
 * area, where later calls read them back, and to the video board, which is reached under the
 * machine's lock.
 */
#include "platform/dos/video_bios.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/bios.h"
#include "platform/dos/detail/machine.h"
#include "platform/dos/detail/routines.h"
#include "platform/dos/memory.h"

namespace dos::detail {

namespace {

constexpr uint16_t vbe_ok = 0x004F, vbe_failed = 0x014F, vbe_not_now = 0x034F;
// Offsets in the BIOS area, shared by fill_area, which writes the data, and controller_info, which
// hands out pointers to it. The vendor and product names have 16 bytes each, ending zero included.
constexpr uint32_t oem_string = 0x0200, vendor_name = 0x0240, product_name = 0x0250, product_revision = 0x0260,
                   mode_list = 0x0300;

struct mode_size {
  uint16_t number;
  int width, height;
};

constexpr mode_size vesa_sizes[] = {{0x101, 640, 480}, {0x103, 800, 600}, {0x105, 1024, 768}, {0x107, 1280, 1024}};
constexpr mode_size chip_sizes[] = {{0x2E, 640, 480}, {0x30, 800, 600}, {0x38, 1024, 768}};

bool vesa_card(const pc::vga& v) {
  return v.config().card == pc::video_card::vesa2 || v.config().card == pc::video_card::vesa1;
}

const mode_size* find_size(const mode_size* first, const mode_size* last, uint16_t number) {
  const mode_size* it = std::find_if(first, last, [&](const mode_size& s) { return s.number == number; });
  return it == last ? nullptr : it;
}

// A VESA mode the card offers, or null.
const mode_size* vesa_mode(const pc::vga& v, uint16_t number) {
  const auto& list = v.config().vesa_modes;
  if (!vesa_card(v) || std::find(list.begin(), list.end(), number) == list.end()) return nullptr;
  return find_size(std::begin(vesa_sizes), std::end(vesa_sizes), number);
}

// One byte per pixel: 1280 x 1024 needs 1310720 bytes and does not fit in 1 MB, while 1024 x 768
// (786432) does.
bool fits(const pc::vga& v, const mode_size& s) { return uint64_t(s.width) * s.height <= v.video_memory_size(); }

uint8_t* real_mode_buffer(const rm_regs& r, uint32_t size) { return linear(uint64_t(r.es) * 16 + r.di(), size); }

void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Segment C000h above the offset. put32 stores the low byte first, so 0200h lies in memory as 00
// 02 00 C0, offset before segment, as a real-mode far pointer is laid out.
uint32_t bios_pointer(uint32_t offset) { return 0xC0000000u | offset; }

// ---------------------------------------------------------------- text

constexpr int columns = 80, rows = 25;

uint16_t* text_cells() { return reinterpret_cast<uint16_t*>(linear(pc::text_buffer, pc::text_buffer_size)); }

// The BIOS data area holds the position as column then row, the board as a cell index: row 2,
// column 5 becomes 165. Nothing is clamped, so function 02h can leave a position outside the
// screen.
void place_cursor(machine& m, uint8_t column, uint8_t row) {
  uint8_t* bda = linear(bios::cursor_position, 2);
  bda[0] = column;
  bda[1] = row;
  std::lock_guard l(m.lock);
  m.board.video.set_cursor_location(uint16_t(row * columns + column));
}

void clear_text(uint16_t* cells, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint8_t* c = reinterpret_cast<uint8_t*>(cells + i);
    c[0] = ' ';
    c[1] = 0x07;
  }
}

void teletype(machine& m, uint8_t ch) {
  const uint8_t* at = linear(bios::cursor_position, 2);
  int column = at[0], row = at[1];
  uint8_t* cells = reinterpret_cast<uint8_t*>(text_cells());
  switch (ch) {
    case 0x07: break;
    case 0x08: if (column > 0) --column; break;
    case 0x0A: ++row; break;
    case 0x0D: column = 0; break;
    default:
      // The position may lie outside the screen after function 02h, so the store is guarded. It
      // changes the character byte alone and leaves the cell's colours.
      if (row < rows && column < columns) cells[(row * columns + column) * 2] = ch;
      // Wraps right after column 79 is written, not before the next character, so a character in
      // the last cell of row 24 scrolls the screen at once.
      if (++column >= columns) {
        column = 0;
        ++row;
      }
  }
  // One scroll, however far down the row was: rows 1 to 24 move up by one, the last is blanked,
  // and the cursor goes to row 24. The regions overlap, hence memmove.
  if (row >= rows) {
    std::memmove(cells, cells + columns * 2, size_t(columns) * (rows - 1) * 2);
    clear_text(reinterpret_cast<uint16_t*>(cells + columns * (rows - 1) * 2), columns);
    row = rows - 1;
  }
  place_cursor(m, uint8_t(column), uint8_t(row));
}

// ---------------------------------------------------------------- modes

void set_bios_mode_byte(uint8_t mode, bool keep) {
  *linear(bios::video_mode) = mode;
  // Bit 7 of this byte records that memory was kept; function 0Fh merges it into the mode number
  // it reports.
  uint8_t* control = linear(0x487);
  *control = uint8_t(keep ? *control | 0x80 : *control & 0x7F);
}

bool set_mode(machine& m, uint8_t request) {
  const uint8_t mode = request & 0x7F;
  const bool keep = request & 0x80;
  pc::video_mode vm;
  if (mode == 0x03) {
    vm = pc::video_mode{};
  } else if (mode == 0x13) {
    vm = pc::video_mode{0x13, false, 320, 200, 320};
  } else {
    std::lock_guard l(m.lock);
    if (m.board.video.config().card != pc::video_card::chip) return false;
    const mode_size* s = find_size(std::begin(chip_sizes), std::end(chip_sizes), mode);
    if (!s || uint64_t(s->width) * s->height > 1024 * 1024) return false;
    vm = pc::video_mode{mode, false, s->width, s->height, s->width};
  }
  {
    // The lock ends with this block because place_cursor below takes it again.
    std::lock_guard l(m.lock);
    m.board.video.set_mode(vm, keep);
  }
  set_bios_mode_byte(mode, keep);
  if (vm.text) {
    if (!keep) clear_text(text_cells(), pc::text_buffer_size / 2);
    *linear(0x44A) = columns;
    *linear(0x484) = rows - 1;
    place_cursor(m, 0, 0);
  }
  return true;
}

// ---------------------------------------------------------------- VESA

void controller_info(machine& m, rm_regs& r) {
  std::unique_lock l(m.lock);
  const pc::vga& v = m.board.video;
  if (!vesa_card(v)) return;   // no VESA: the call is not answered
  const bool vbe2 = v.config().card == pc::video_card::vesa2;
  const uint32_t total_64k = v.video_memory_size() >> 16;
  l.unlock();
  uint8_t* p = real_mode_buffer(r, 4);
  // The caller's signature must be read before the memset wipes it. The 512-byte block is filled
  // only when the caller asks with VBE2 and the card is VBE 2; otherwise nothing past 256 bytes is
  // touched, as the caller's buffer may end there.
  const bool wants_vbe2 = std::memcmp(p, "VBE2", 4) == 0;
  const uint32_t size = wants_vbe2 && vbe2 ? 512 : 256;
  p = real_mode_buffer(r, size);
  std::memset(p, 0, size);
  std::memcpy(p, "VESA", 4);
  put16(p + 4, vbe2 ? 0x0200 : 0x0102);
  put32(p + 6, bios_pointer(oem_string));
  put32(p + 10, 0);
  put32(p + 14, bios_pointer(mode_list));
  put16(p + 18, uint16_t(total_64k));
  if (size == 512) {
    put16(p + 20, 0x0100);
    put32(p + 22, bios_pointer(vendor_name));
    put32(p + 26, bios_pointer(product_name));
    put32(p + 30, bios_pointer(product_revision));
  }
  r.set_ax(vbe_ok);
}

void mode_info(machine& m, rm_regs& r) {
  std::unique_lock l(m.lock);
  const pc::vga& v = m.board.video;
  if (!vesa_card(v)) return;
  // The mask drops flag bits a caller may pass along, so 4101h asks about mode 101h.
  const mode_size* s = vesa_mode(v, r.cx() & 0x1FF);
  if (!s) {
    r.set_ax(vbe_failed);
    return;
  }
  const bool vbe2 = v.config().card == pc::video_card::vesa2;
  // A listed mode too large for the memory is still described, but without bit 0 of the
  // attributes; set_vesa_mode refuses it.
  const bool supported = fits(v, *s);
  const uint32_t granularity = vbe2 ? 64 : v.config().granularity_kb;
  const uint32_t pages = uint32_t(v.video_memory_size() / (uint64_t(s->width) * s->height));
  l.unlock();
  uint8_t* p = real_mode_buffer(r, 256);
  std::memset(p, 0, 256);
  put16(p + 0, uint16_t((supported ? 0x01 : 0) | 0x02 | 0x08 | 0x10 | (vbe2 ? 0x80 : 0)));
  p[2] = 0x07;   // window A: there, readable, writable
  p[3] = 0x00;
  put16(p + 4, uint16_t(granularity));
  put16(p + 6, 64);
  put16(p + 8, 0xA000);
  put32(p + 12, video_bios::window_function);
  put16(p + 16, uint16_t(s->width));
  put16(p + 18, uint16_t(s->width));
  put16(p + 20, uint16_t(s->height));
  p[22] = 8;
  p[23] = 16;
  p[24] = 1;
  p[25] = 8;
  p[26] = 1;
  p[27] = 4;   // packed pixels
  // The field counts the pages beyond the first: 640 x 480 in 1 MB gives 1048576 / 307200 = 3
  // whole pages, stored as 2. With no whole page it stays 0 rather than wrapping to 255.
  p[29] = uint8_t(pages ? pages - 1 : 0);
  p[30] = 1;
  if (vbe2) put32(p + 40, uint32_t(pc::frame_buffer_physical));
  r.set_ax(vbe_ok);
}

void set_vesa_mode(machine& m, rm_regs& r) {
  const uint16_t number = r.bx() & 0x3FFF;
  const bool linear_buffer = r.bx() & 0x4000, keep = r.bx() & 0x8000;
  if (number < 0x100) {
    // A linear buffer is refused for the old modes, before set_mode can change anything. The keep
    // flag moves from bit 15 to bit 7, where set_mode looks for it.
    r.set_ax(!linear_buffer && set_mode(m, uint8_t(number | (keep ? 0x80 : 0))) ? vbe_ok : vbe_failed);
    return;
  }
  pc::video_mode vm;
  {
    std::lock_guard l(m.lock);
    pc::vga& v = m.board.video;
    if (!vesa_card(v)) return;
    const mode_size* s = vesa_mode(v, number);
    if (!s || !fits(v, *s) || (linear_buffer && v.config().card != pc::video_card::vesa2)) {
      r.set_ax(vbe_failed);
      return;
    }
    vm = pc::video_mode{number, false, s->width, s->height, s->width};
    v.set_mode(vm, keep);
    m.vesa_linear = linear_buffer;
  }
  set_bios_mode_byte(0x62, keep);   // a mode the old function 00h cannot name
  r.set_ax(vbe_ok);
}

// Function 4F05h and the window function: BH 0 sets window BL to DX
// granularity units, BH 1 answers its position in DX.
void window(machine& m, rm_regs& r) {
  std::lock_guard l(m.lock);
  pc::vga& v = m.board.video;
  if (!vesa_card(v)) return;
  if (r.bl() != 0 || r.bh() > 1) {
    r.set_ax(vbe_failed);
    return;
  }
  if (m.vesa_linear) {
    r.set_ax(vbe_not_now);
    return;
  }
  // The same granularity as mode_info reports, in bytes: at 64 KB, DX 3 puts the window at 196608.
  const uint32_t unit = (v.config().card == pc::video_card::vesa2 ? 64 : v.config().granularity_kb) * 1024;
  if (r.bh() == 1) {
    r.set_dx(uint16_t(v.window_read() / unit));
  } else {
    const uint32_t offset = uint32_t(r.dx()) * unit;
    // Read and write offsets move together, so window_read above stands for both.
    v.set_window(offset, offset);
  }
  r.set_ax(vbe_ok);
}

void window_function(rm_regs& r) { window(running(), r); }

void video_service(rm_regs& r) {
  machine& m = running();
  switch (r.ah()) {
    case 0x00: r.set_carry(!set_mode(m, r.al())); return;
    case 0x02: place_cursor(m, r.dl(), r.dh()); return;
    case 0x03: {
      const uint8_t* at = linear(bios::cursor_position, 2);
      r.set_dl(at[0]);
      r.set_dh(at[1]);
      r.set_cx(peek16(bios::cursor_shape));
      return;
    }
    case 0x0E: {
      const uint8_t ch = r.al();
      console_write(m, 1, &ch, 1);   // the screen, and the copy on the process's output
      return;
    }
    case 0x0F: {
      r.set_al(uint8_t(*linear(bios::video_mode) | (*linear(0x487) & 0x80)));
      std::lock_guard l(m.lock);
      const pc::video_mode& vm = m.board.video.mode();
      // Graphics modes count 8-pixel characters: 320 wide answers 40, 640 answers 80.
      r.set_ah(uint8_t(vm.text ? columns : vm.width / 8));
      r.set_bh(0);
      return;
    }
    case 0x10:
      if (r.al() == 0x03) {
        std::lock_guard l(m.lock);
        m.board.video.set_blink(r.bl() != 0);
      }
      return;
    case 0x4F:
      switch (r.al()) {
        case 0x00: return controller_info(m, r);
        case 0x01: return mode_info(m, r);
        case 0x02: return set_vesa_mode(m, r);
        case 0x05: return window(m, r);
        default: return;
      }
    default: return;
  }
}

void fill_area(machine& m) {
  uint8_t* area = m.board.ram.first_megabyte() + pc::video_bios;
  uint64_t x = 0x56696465ull;
  // A fixed seed and a multiply-and-add step give the same filler on each run. It goes in first,
  // as the header, texts and mode list below overwrite parts of it.
  for (uint32_t i = 0; i < pc::video_bios_size; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    area[i] = uint8_t(x >> 56);
  }
  area[0] = 0x55;
  area[1] = 0xAA;
  area[2] = uint8_t(pc::video_bios_size / 512);
  area[0x10] = area[0x11] = 0;
  auto text = [&](uint32_t at, const char* s) { std::memcpy(area + at, s, std::strlen(s) + 1); };
  text(oem_string, "Korvessa SVGA BIOS");
  text(vendor_name, "Korvessa");
  text(product_name, "Korvessa VBE");
  text(product_revision, "1.0");
  uint32_t at = mode_list;
  for (uint16_t mode : m.config.board.video.vesa_modes) {
    put16(area + at, mode);
    at += 2;
  }
  // FFFFh ends the list, which callers walk without a count; an empty configuration leaves just
  // this word.
  put16(area + at, 0xFFFF);
}

}  // namespace

void console_teletype(machine& m, uint8_t ch) { teletype(m, ch); }

void install_video_bios(machine& m) {
  place_rm_routine(bios::video_entry, video_service);
  place_rm_routine(video_bios::window_function, window_function);
  poke16(0x10 * 4, uint16_t(bios::video_entry));
  poke16(0x10 * 4 + 2, uint16_t(bios::video_entry >> 16));
  fill_area(m);
  poke16(bios::cursor_shape, 0x0607);
  *linear(0x462) = 0;
  poke16(0x463, 0x3D4);
  *linear(0x485) = 16;
  set_mode(m, 0x03);
}

}  // namespace dos::detail
