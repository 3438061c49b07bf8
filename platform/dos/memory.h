// The guest's view of memory: linear addresses, which below 1 MB are the
// PC's physical ones and above it whatever DPMI function 0800h mapped.
#pragma once

#include <cstdint>

namespace dos {

// The bytes at [address, address + size). A range that is not all there
// ends the run with a message naming the address, as a page fault would.
uint8_t* linear(uint64_t address, uint64_t size = 1);

// Little-endian words of memory, for the BIOS data area and such.
uint16_t peek16(uint64_t address);
uint32_t peek32(uint64_t address);
void poke16(uint64_t address, uint16_t value);
void poke32(uint64_t address, uint32_t value);

}  // namespace dos
