// The registers of an interrupt call. In flat 32-bit protected mode a near
// pointer fits any general register; on this machine pointers are wider, so
// the protected-mode registers are pointer-wide and a buffer at DS:EDX (or
// ES:EDI, DS:ESI) is the pointer in EDX itself. A linear address or a size
// that a call splits over a register pair (BX:CX, SI:DI) keeps its low 16
// bits in the second register and the rest in the first.
#pragma once

#include <cstdint>

namespace dos {

constexpr uint32_t carry_flag = 0x0001;
constexpr uint32_t zero_flag = 0x0040;
constexpr uint32_t interrupt_flag = 0x0200;

template <typename W>
struct general_registers {
  W edi = 0, esi = 0, ebp = 0, reserved = 0, ebx = 0, edx = 0, ecx = 0, eax = 0;

  uint16_t ax() const { return uint16_t(eax); }
  uint16_t bx() const { return uint16_t(ebx); }
  uint16_t cx() const { return uint16_t(ecx); }
  uint16_t dx() const { return uint16_t(edx); }
  uint16_t si() const { return uint16_t(esi); }
  uint16_t di() const { return uint16_t(edi); }
  uint8_t al() const { return uint8_t(eax); }
  uint8_t ah() const { return uint8_t(eax >> 8); }
  uint8_t bl() const { return uint8_t(ebx); }
  uint8_t bh() const { return uint8_t(ebx >> 8); }
  uint8_t cl() const { return uint8_t(ecx); }
  uint8_t ch() const { return uint8_t(ecx >> 8); }
  uint8_t dl() const { return uint8_t(edx); }
  uint8_t dh() const { return uint8_t(edx >> 8); }

  static void set16(W& r, uint16_t v) { r = (r & ~W(0xFFFF)) | v; }
  static void set_low(W& r, uint8_t v) { r = (r & ~W(0xFF)) | v; }
  static void set_high(W& r, uint8_t v) { r = (r & ~W(0xFF00)) | W(v) << 8; }
  void set_ax(uint16_t v) { set16(eax, v); }
  void set_bx(uint16_t v) { set16(ebx, v); }
  void set_cx(uint16_t v) { set16(ecx, v); }
  void set_dx(uint16_t v) { set16(edx, v); }
  void set_si(uint16_t v) { set16(esi, v); }
  void set_di(uint16_t v) { set16(edi, v); }
  void set_al(uint8_t v) { set_low(eax, v); }
  void set_ah(uint8_t v) { set_high(eax, v); }
  void set_bl(uint8_t v) { set_low(ebx, v); }
  void set_bh(uint8_t v) { set_high(ebx, v); }
  void set_cl(uint8_t v) { set_low(ecx, v); }
  void set_ch(uint8_t v) { set_high(ecx, v); }
  void set_dl(uint8_t v) { set_low(edx, v); }
  void set_dh(uint8_t v) { set_high(edx, v); }
};

// Protected mode: what int 21h, int 31h and a handler see.
struct regs : general_registers<uintptr_t> {
  uint16_t ds = 0, es = 0;
  uint32_t flags = interrupt_flag;
  bool carry() const { return flags & carry_flag; }
  void set_carry(bool on) { flags = on ? flags | carry_flag : flags & ~carry_flag; }
  bool zero() const { return flags & zero_flag; }
  void set_zero(bool on) { flags = on ? flags | zero_flag : flags & ~zero_flag; }
};

// Real mode, as DPMI's real-mode interrupt simulation (0300h) takes them.
struct rm_regs : general_registers<uint32_t> {
  uint16_t flags = 0, es = 0, ds = 0, fs = 0, gs = 0, ip = 0, cs = 0, sp = 0, ss = 0;
  bool carry() const { return flags & carry_flag; }
  void set_carry(bool on) { flags = uint16_t(on ? flags | carry_flag : flags & ~carry_flag); }
  bool zero() const { return flags & zero_flag; }
  void set_zero(bool on) { flags = uint16_t(on ? flags | zero_flag : flags & ~zero_flag); }
};

}  // namespace dos
