/*
 * Turns the guest's linear addresses into host pointers, with one check that all accesses here go
 * through. linear() accepts the first megabyte and the ranges DPMI has mapped, and ends the run
 * for anything else, so the peek and poke helpers use its result without testing it. Those build
 * their values byte by byte, whatever the host's alignment or byte order.
 */
#include "platform/dos/memory.h"

#include <cstdio>
#include <cstring>

#include "platform/dos/detail/machine.h"

namespace dos {

uint8_t* linear(uint64_t address, uint64_t size) {
  detail::machine& m = detail::running();
  m.check_alive();
  uint8_t* p = nullptr;
  {
    std::lock_guard l(m.mapping_lock);
    bool mapped = address < pc::megabyte;
    // Written as differences so that a huge address cannot wrap. In a mapping of 1000h bytes, 4
    // bytes at offset FFEh fail, since FFEh is above FFCh, while 2 bytes fit.
    for (const detail::address_range& r : m.dpmi.mappings)
      if (address >= r.address && size <= r.size && address - r.address <= r.size - size) mapped = true;
    if (mapped) p = m.board.ram.at(address, size);
  }
  if (!p) {
    char text[96];
    std::snprintf(text, sizeof text, "memory fault: nothing is mapped at %08llXh (%llu bytes)",
                  static_cast<unsigned long long>(address), static_cast<unsigned long long>(size));
    // Called after the mapping lock is released: a guest that parks here would otherwise hold it
    // for ever.
    m.fail(1, text);
  }
  return p;
}

uint16_t peek16(uint64_t address) {
  const uint8_t* p = linear(address, 2);
  return uint16_t(p[0] | p[1] << 8);
}

uint32_t peek32(uint64_t address) {
  const uint8_t* p = linear(address, 4);
  return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
}

void poke16(uint64_t address, uint16_t value) {
  uint8_t* p = linear(address, 2);
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
}

void poke32(uint64_t address, uint32_t value) {
  uint8_t* p = linear(address, 4);
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}

}  // namespace dos
