// Small pieces a test guest uses, written as a DOS program would: DPMI
// calls for vectors and memory, the PIT and the PIC by their ports.
#pragma once

#include <cstdint>

#include "platform/dos/dpmi.h"
#include "platform/dos/interrupts.h"
#include "platform/dos/registers.h"
#include "platform/pc/ports.h"

namespace dos_test {

inline dos::far_ptr get_vector(uint8_t n) {
  dos::regs r;
  r.eax = dos::dpmi::get_protected_mode_vector;
  r.ebx = n;
  dos::int386(0x31, r);
  return {r.cx(), uint32_t(r.edx)};
}

inline bool set_vector(uint8_t n, dos::far_ptr p) {
  dos::regs r;
  r.eax = dos::dpmi::set_protected_mode_vector;
  r.ebx = n;
  r.ecx = p.selector;
  r.edx = p.offset;
  dos::int386(0x31, r);
  return !r.carry();
}

inline bool set_vector(uint8_t n, dos::routine handler) { return set_vector(n, dos::code_address(handler)); }

// Real mode interrupt through DPMI 0300h.
inline bool real_mode_int(uint8_t n, dos::rm_regs& call) {
  dos::regs r;
  r.eax = dos::dpmi::simulate_real_mode_interrupt;
  r.ebx = n;
  r.edi = reinterpret_cast<uintptr_t>(&call);
  dos::int386(0x31, r);
  return !r.carry();
}

inline void end_of_interrupt(int irq) {
  if (irq >= 8) pc::out8(0xA0, 0x20);
  pc::out8(0x20, 0x20);
}

// Channel 0 with control word 36h and the divisor (0 for 65536).
inline void set_timer(uint16_t divisor) {
  pc::out8(0x43, 0x36);
  pc::out8(0x40, uint8_t(divisor));
  pc::out8(0x40, uint8_t(divisor >> 8));
}

}  // namespace dos_test
