/*
 * Provides the machine's BIOS services as routines at real-mode entry addresses and as
 * protected-mode interrupt handlers. Keys travel through a ring buffer in low memory: the keyboard
 * interrupt turns scan codes into words and adds them at the tail, and the int 16h service takes
 * them from the head. The timer interrupt keeps its count in the same data area and then calls the
 * user tick vector. install_bios must run before any of this is used, since it sets the vectors
 * and the buffer's bounds.
 */
#include "platform/dos/bios.h"

#include <cstring>

#include "platform/dos/detail/machine.h"
#include "platform/dos/detail/routines.h"
#include "platform/dos/memory.h"
#include "platform/pc/ports.h"

namespace dos::detail {

namespace {

using namespace dos::bios;

constexpr const char* restart_refused = "machine restart refused";

void poke8(uint32_t address, uint8_t v) { *linear(address) = v; }
uint8_t peek8(uint32_t address) { return *linear(address); }

void end_of_interrupt(int irq) {
  if (irq >= 8) pc::out8(0xA0, 0x20);
  pc::out8(0x20, 0x20);
}

// ---------------------------------------------------------------- the tick

void timer_tick(regs&) {
  uint32_t ticks = peek32(tick_count) + 1;
  if (ticks >= 0x1800B0) {   // a day of ticks
    ticks = 0;
    poke8(midnight_flag, 1);
  }
  poke32(tick_count, ticks);
  // The program's tick routine runs before the end of interrupt, so the controller holds back the
  // next tick until it returns.
  regs user;
  int386(0x1C, user);
  end_of_interrupt(0);
}

// These two do nothing, so that int 1Ch has somewhere to land in either mode while no program has
// hooked it.
void user_tick(regs&) {}
void rm_return(rm_regs&) {}

// The other lines' handlers only end their interrupt.
template <int irq>
void spare_irq(regs&) {
  end_of_interrupt(irq);
}

// ---------------------------------------------------------------- keyboard

// The characters of the US keyboard's keys 02h-39h: plain and with Shift.
constexpr char plain[] = "\0\0" "1234567890-=\b\t" "qwertyuiop[]\r\0" "asdfghjkl;'`\0\\" "zxcvbnm,./\0*\0 ";
// The scan code is the index into both tables, and key_word checks it against the size of `plain`
// alone, so the two must keep the same length and order. A zero marks a key without a character.
constexpr char shifted[] = "\0\0" "!@#$%^&*()_+\b\t" "QWERTYUIOP{}\r\0" "ASDFGHJKL:\"~\0|" "ZXCVBNM<>?\0*\0 ";

enum : uint8_t { right_shift = 0x01, left_shift = 0x02, ctrl = 0x04, alt = 0x08, caps = 0x40 };

bool navigation(uint8_t code) {
  return (code >= 0x47 && code <= 0x53) && code != 0x4A && code != 0x4E && code != 0x4C;
}

// The buffer word of a key pressed, 0 for none.
uint16_t key_word(uint8_t code, bool e0, uint8_t flags) {
  const bool shift = flags & (left_shift | right_shift);
  const uint16_t scan = uint16_t(code << 8);
  if (e0) {
    // The low byte E0h tells these keys from the keypad's: the up arrow gives 48E0h here and 4800h
    // without the prefix.
    if (navigation(code)) return scan | 0xE0;
    if (code == 0x1C) return 0xE00D;
    if (code == 0x35) return 0xE02F;
    return 0;
  }
  if (code == 0x01) return 0x011B;
  if (code >= 0x3B && code <= 0x44) {   // F1-F10
    // Alt wins over Ctrl and Ctrl over Shift. F1 (3Bh) gives 6800h with Alt, 5E00h with Ctrl,
    // 5400h with Shift and 3B00h alone.
    if (flags & alt) return uint16_t((code + 0x2D) << 8);
    if (flags & ctrl) return uint16_t((code + 0x23) << 8);
    return uint16_t((shift ? code + 0x19 : code) << 8);
  }
  if (code == 0x57 || code == 0x58) {   // F11, F12
    const int base = code == 0x57 ? 0x85 : 0x86;
    return uint16_t((base + ((flags & alt) ? 6 : (flags & ctrl) ? 4 : shift ? 2 : 0)) << 8);
  }
  if (navigation(code)) return scan;
  if (code == 0x4A) return 0x4A2D;
  if (code == 0x4E) return 0x4E2B;
  if (code >= sizeof plain - 1 || code < 0x02) return 0;
  char c = shift ? shifted[code] : plain[code];
  if (!c) return 0;
  // Caps Lock flips the case of letters only, so with Shift held as well a letter comes out small.
  if ((flags & caps) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c = char(c ^ 0x20);
  if (flags & alt) return scan;
  if (flags & ctrl) {
    // Letters become control codes 1 to 26 whatever their case: Ctrl+C, key 2Eh, gives 2E03h.
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return uint16_t(scan | ((c | 0x20) - 'a' + 1));
    return c == '\r' ? uint16_t(scan | 0x0A) : 0;
  }
  return uint16_t(scan | uint8_t(c));
}

// Head and tail are offsets from 400h. One slot stays empty so that head equal to tail can only
// mean an empty buffer: the 16 words from 1Eh to 3Eh hold 15 keys. The word is stored before the
// tail moves past it.
void put_key(uint16_t word) {
  const uint16_t tail = peek16(key_tail);
  uint16_t next = uint16_t(tail + 2);
  if (next >= peek16(0x482)) next = peek16(0x480);
  if (next == peek16(key_head)) return;   // full: the key is lost
  poke16(0x400 + tail, word);
  poke16(key_tail, next);
}

void keyboard_irq(regs&) {
  machine& m = running();
  const uint8_t code = pc::in8(0x60);
  const uint8_t control = pc::in8(0x61);
  // Raising and restoring the top bit of port 61h acknowledges the key; the scan code has been
  // read by then.
  pc::out8(0x61, uint8_t(control | 0x80));
  pc::out8(0x61, control);
  // The prefix counts for one byte only, so it is taken and cleared before the byte is looked at.
  const bool e0 = m.bios.e0;
  m.bios.e0 = false;
  if (code == 0xE0) {
    m.bios.e0 = true;
  } else if (code == 0xE1) {
    m.bios.pause = true;   // the Pause key's sequence: not kept
  } else if (m.bios.pause) {
    // Pause sends E1 1D 45 and then E1 9D C5. Each half is swallowed up to its 45h, with or
    // without the release bit, so its 1Dh never sets the Ctrl flag.
    if ((code & 0x7F) == 0x45) m.bios.pause = false;
  } else {
    const bool release = code & 0x80;
    const uint8_t key = code & 0x7F;
    uint8_t flags = peek8(key_flags);
    auto set = [&](uint8_t bit) { flags = release ? uint8_t(flags & ~bit) : uint8_t(flags | bit); };
    if (key == 0x2A || key == 0x36) {
      if (!e0) set(key == 0x2A ? left_shift : right_shift);   // E0-prefixed ones are the fake shifts
    } else if (key == 0x1D) {
      set(ctrl);
    } else if (key == 0x38) {
      set(alt);
    } else if (key == 0x3A) {
      if (!release) flags ^= caps;
    } else if (!release) {
      if (key == 0x53 && (flags & ctrl) && (flags & alt)) m.fail(1, restart_refused);
      if (const uint16_t word = key_word(key, e0, flags)) put_key(word);
    }
    poke8(key_flags, flags);
  }
  end_of_interrupt(1);
}

// The buffer's next word, or 0 when it is empty; `take` removes it.
uint16_t next_key(bool take) {
  const uint16_t head = peek16(key_head);
  if (head == peek16(key_tail)) return 0;
  const uint16_t word = peek16(0x400 + head);
  if (take) {
    uint16_t next = uint16_t(head + 2);
    if (next >= peek16(0x482)) next = peek16(0x480);
    poke16(key_head, next);
  }
  return word;
}

// Functions 00h and 01h give what an 84-key keyboard could send.
bool old_keyboard_key(uint16_t& word) {
  const uint8_t scan = uint8_t(word >> 8);
  if (scan >= 0x85) return false;
  if ((word & 0xFF) == 0xE0) word &= 0xFF00;
  if (word == 0xE00D) word = 0x1C0D;
  if (word == 0xE02F) word = 0x352F;
  return true;
}

// Bit 10h of the function picks the enhanced form, so 00h and 10h share a case. The buffer is
// changed only between _disable and _enable, because the keyboard interrupt moves its tail.
void keyboard_service(rm_regs& r) {
  const uint8_t function = r.ah();
  const bool enhanced = function & 0x10;
  switch (function & 0xEF) {
    case 0x00:
      for (;;) {
        _disable();
        uint16_t word = next_key(true);
        _enable();
        if (word && (enhanced || old_keyboard_key(word))) {
          r.set_ax(word);
          return;
        }
        if (word) continue;
        if (next_key(false)) continue;   // one came with the _enable
        idle();
      }
    case 0x01:
      for (;;) {
        _disable();
        uint16_t word = next_key(false);
        // A key the old functions can't report is removed, or it would hide the keys behind it.
        // Interrupts stay off from the look to the removal, so both concern the same word.
        if (word && !enhanced && !old_keyboard_key(word)) {
          next_key(true);
          _enable();
          continue;
        }
        _enable();
        r.set_zero(word == 0);
        if (word) r.set_ax(word);
        return;
      }
    case 0x02:
      r.set_al(peek8(key_flags));
      return;
    default: return;
  }
}

// ---------------------------------------------------------------- the rest

void wait_service(rm_regs& r) {
  if (r.ah() != 0x86) {
    r.set_carry(true);
    r.set_ah(0x86);
    return;
  }
  // CX is the high half of the microseconds: CX=000Fh with DX=4240h waits one second.
  running().wait_us(uint64_t(r.cx()) << 16 | r.dx());
  r.set_carry(false);
}

void restart(rm_regs&) { running().fail(1, restart_refused); }

// A real-mode vector is four bytes at address n * 4, offset first and then segment: int 16h puts
// 1020h at 58h and F000h at 5Ah.
void set_vector(uint8_t n, uint32_t entry) {
  poke16(uint32_t(n) * 4, uint16_t(entry));
  poke16(uint32_t(n) * 4 + 2, uint16_t(entry >> 16));
}

// The ROM's bytes: the project's own, the same on every run.
void fill_rom(uint8_t* p, size_t n, uint64_t seed) {
  // An xorshift generator: a state of zero would stay zero for ever, so the seed must not be zero.
  uint64_t x = seed;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    p[i] = uint8_t(x >> 24);
  }
}

}  // namespace

void install_bios(machine& m) {
  place_rm_routine(reset_entry, restart);
  place_rm_routine(wait_entry, wait_service);
  place_rm_routine(keyboard_entry, keyboard_service);
  place_rm_routine(bootstrap_entry, restart);
  place_rm_routine(user_tick_entry, rm_return);

  uint8_t* low = m.board.ram.first_megabyte();
  // The fill comes before the fixed bytes below, which it would overwrite wherever the ranges
  // meet.
  fill_rom(low + pc::system_bios, pc::system_bios_size, 0x4B6F7276657373ull);
  static const uint8_t reset_jump[] = {0xEA, 0x00, 0x10, 0x00, 0xF0};
  std::memcpy(low + 0xFFFF0, reset_jump, sizeof reset_jump);
  // Eight characters go in without their terminator, ending at FFFFCh, just below the model byte
  // at FFFFEh.
  std::memcpy(low + 0xFFFF5, "01/01/97", 8);
  low[0xFFFFE] = 0xFC;

  set_vector(0x15, wait_entry);
  set_vector(0x16, keyboard_entry);
  set_vector(0x19, bootstrap_entry);
  set_vector(0x1C, user_tick_entry);

  // The data area.
  poke16(0x410, 0x0022);   // a coprocessor, 80 x 25 colour
  poke16(0x413, uint16_t(m.board.ram.conventional_top() / 1024));
  // Equal head and tail make the buffer empty; the next two words are the bounds at which put_key
  // and next_key wrap.
  poke16(key_head, 0x1E);
  poke16(key_tail, 0x1E);
  poke16(0x480, 0x1E);
  poke16(0x482, 0x3E);
  poke8(0x496, 0x10);      // an enhanced keyboard

  const auto system = [](routine r) { return address_of(r, system_selector); };
  m.pm_vectors[0x08] = system(timer_tick);
  m.pm_vectors[0x09] = system(keyboard_irq);
  m.pm_vectors[0x0A] = system(spare_irq<2>);
  m.pm_vectors[0x0B] = system(spare_irq<3>);
  m.pm_vectors[0x0C] = system(spare_irq<4>);
  m.pm_vectors[0x0D] = system(spare_irq<5>);
  m.pm_vectors[0x0E] = system(spare_irq<6>);
  m.pm_vectors[0x0F] = system(spare_irq<7>);
  m.pm_vectors[0x70] = system(spare_irq<8>);
  m.pm_vectors[0x71] = system(spare_irq<9>);
  m.pm_vectors[0x72] = system(spare_irq<10>);
  m.pm_vectors[0x73] = system(spare_irq<11>);
  m.pm_vectors[0x74] = system(spare_irq<12>);
  m.pm_vectors[0x75] = system(spare_irq<13>);
  m.pm_vectors[0x76] = system(spare_irq<14>);
  m.pm_vectors[0x77] = system(spare_irq<15>);
  m.pm_vectors[0x1C] = system(user_tick);
}

}  // namespace dos::detail
