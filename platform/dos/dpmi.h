// DPMI, reached through int386(0x31, r) with the function in AX: the
// services a DOS program of this system uses.
//
//   0100h  allocate DOS memory: BX paragraphs -> AX segment, DX selector
//          (refused: AX 0008h and BX the largest block that would fit)
//   0101h  free DOS memory: DX selector
//   0200h  get real-mode vector BL -> CX:DX
//   0201h  set real-mode vector BL to CX:DX
//   0204h  get protected-mode vector BL -> CX:EDX
//   0205h  set protected-mode vector BL to CX:EDX (08h-0Fh, 1Ch, 21h, 70h-77h)
//   0300h  simulate real-mode interrupt BL, registers at ES:EDI (an rm_regs)
//   0600h  lock linear region BX:CX of SI:DI bytes; 0601h unlock it
//   0800h  map physical address BX:CX of SI:DI bytes -> BX:CX linear
//   0801h  free the mapping at linear BX:CX
//
// Carry set means failure with the error in AX. A test can refuse any of
// them with the host fault point "dpmi.XXXX" (the function in hex), whose
// armed code is the error.
#pragma once

#include <cstdint>

namespace dos::dpmi {

enum : uint16_t {
  allocate_dos_memory = 0x0100,
  free_dos_memory = 0x0101,
  get_real_mode_vector = 0x0200,
  set_real_mode_vector = 0x0201,
  get_protected_mode_vector = 0x0204,
  set_protected_mode_vector = 0x0205,
  simulate_real_mode_interrupt = 0x0300,
  lock_linear_region = 0x0600,
  unlock_linear_region = 0x0601,
  map_physical_address = 0x0800,
  free_physical_mapping = 0x0801,
};

enum : uint16_t {
  error_unsupported = 0x8001,
  error_insufficient_memory = 0x0008,
  error_invalid_value = 0x8021,
  error_invalid_selector = 0x8022,
  error_invalid_address = 0x8025,
};

}  // namespace dos::dpmi
