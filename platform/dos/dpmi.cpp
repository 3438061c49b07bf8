/*
 * Answers DPMI requests by keeping books in the machine's state rather than by driving a
 * processor. dpmi_call picks the service from AX and works on the caller's registers, reporting
 * failure with carry and an error in AX. DOS memory blocks and locked regions are lists under the
 * machine's lock, and physical mappings are a list under a lock of their own. simulate_real_mode
 * is the way into BIOS routines, used by function 0300h here and by int386 for vectors without a
 * protected-mode handler.
 */
#include "platform/dos/dpmi.h"

#include <algorithm>
#include <cstdio>

#include "platform/dos/detail/machine.h"
#include "platform/dos/detail/routines.h"
#include "platform/dos/memory.h"
#include "platform/host/host.h"

namespace dos::detail {

namespace {

// DOS memory below this segment belongs to DOS and the extender.
constexpr uint16_t first_free_segment = 0x1000;

// Joins a register pair into one value: 0012h and 3456h give 123456h. The low part is masked, so
// stray bits above CX or DI can't change the high part.
uint64_t pair(uintptr_t high, uintptr_t low) { return uint64_t(high) << 16 | (low & 0xFFFF); }

// Undoes pair: 123456h becomes 0012h and 3456h.
void split(uint64_t value, uintptr_t& high, uintptr_t& low) {
  high = uintptr_t(value >> 16);
  low = uintptr_t(value & 0xFFFF);
}

void refuse(regs& r, uint16_t error) {
  r.set_carry(true);
  r.set_ax(error);
}

// Hardware interrupts 0-7 sit at 08h-0Fh and 8-15 at 70h-77h; 1Ch is the timer tick for programs
// and 21h is DOS.
bool vector_settable(uint8_t v) { return (v >= 0x08 && v <= 0x0F) || v == 0x1C || v == 0x21 || (v >= 0x70 && v <= 0x77); }

// The gaps between DOS blocks, and a block's place.
uint16_t top_segment(const machine& m) { return uint16_t(m.board.ram.conventional_top() >> 4); }

// Both ranges exclude their end, so a block of 10h paragraphs at 1000h leaves 1010h free. The sums
// are made in 32 bits and can't wrap at FFFFh.
bool fits_at(const machine& m, uint32_t segment, uint32_t paragraphs) {
  if (segment < first_free_segment || segment + paragraphs > top_segment(m)) return false;
  for (const dos_block& b : m.dpmi.blocks)
    if (segment < uint32_t(b.segment) + b.paragraphs && b.segment < segment + paragraphs) return false;
  return true;
}

// Relies on the blocks being sorted by segment, an order that allocate keeps. `at` is the end of
// the memory passed so far, so each gap runs from there to the next block, and the last one to the
// top.
uint16_t largest_gap(const machine& m) {
  uint32_t at = first_free_segment, best = 0;
  for (const dos_block& b : m.dpmi.blocks) {
    if (b.segment > at) best = std::max(best, uint32_t(b.segment) - at);
    at = std::max(at, uint32_t(b.segment) + b.paragraphs);
  }
  if (top_segment(m) > at) best = std::max(best, uint32_t(top_segment(m)) - at);
  return uint16_t(std::min<uint32_t>(best, 0xFFFF));
}

void allocate(machine& m, regs& r) {
  const uint32_t paragraphs = r.bx();
  std::lock_guard l(m.lock);
  int found = -1;
  // A place set in advance is used for one request only and is forgotten even when the block
  // doesn't fit. There is then no search elsewhere: the request is refused.
  if (m.dpmi.place_next >= 0) {
    if (paragraphs && fits_at(m, uint32_t(m.dpmi.place_next), paragraphs)) found = m.dpmi.place_next;
    m.dpmi.place_next = -1;
  } else if (paragraphs) {
    uint32_t at = first_free_segment;
    for (const dos_block& b : m.dpmi.blocks) {
      // First fit: with blocks of 10h paragraphs at 1000h and 1040h, a request for 20h moves `at`
      // to 1010h and stops, since 1040h lies past 1030h. The check after the loop covers the top
      // of memory.
      if (b.segment >= at + paragraphs) break;
      at = std::max(at, uint32_t(b.segment) + b.paragraphs);
    }
    if (fits_at(m, at, paragraphs)) found = int(at);
  }
  // A request for 0 paragraphs ends here too, as does FFFFh, which can never fit and so serves to
  // ask for the largest block.
  if (found < 0) {
    r.set_carry(true);
    r.set_ax(dpmi::error_insufficient_memory);
    r.set_bx(largest_gap(m));
    return;
  }
  const dos_block block{uint16_t(found), uint16_t(paragraphs), m.dpmi.next_selector};
  // The low three bits of a selector hold its privilege and table, so the next descriptor is 8
  // further on.
  m.dpmi.next_selector = uint16_t(m.dpmi.next_selector + 8);
  auto& blocks = m.dpmi.blocks;
  // Inserting by segment keeps the list sorted, which the search above and largest_gap depend on.
  blocks.insert(std::upper_bound(blocks.begin(), blocks.end(), block,
                                 [](const dos_block& a, const dos_block& b) { return a.segment < b.segment; }),
                block);
  r.set_ax(block.segment);
  r.set_dx(block.selector);
}

void release(machine& m, regs& r) {
  std::lock_guard l(m.lock);
  auto& blocks = m.dpmi.blocks;
  // A block is known by the selector allocate returned in DX, not by its segment.
  auto it = std::find_if(blocks.begin(), blocks.end(), [&](const dos_block& b) { return b.selector == r.dx(); });
  if (it == blocks.end()) return refuse(r, dpmi::error_invalid_selector);
  blocks.erase(it);
}

void region(machine& m, regs& r, bool lock) {
  const address_range range{pair(r.ebx, r.ecx), pair(r.esi, r.edi)};
  std::lock_guard l(m.lock);
  auto& locks = m.dpmi.locks;
  if (lock) {
    // Locking the same range twice records it twice, and each unlock removes one record. An unlock
    // has to name the same address and size as the lock.
    locks.push_back(range);
    return;
  }
  auto it = std::find(locks.begin(), locks.end(), range);
  if (it == locks.end()) return refuse(r, dpmi::error_invalid_address);
  locks.erase(it);
}

void map(machine& m, regs& r) {
  const address_range range{pair(r.ebx, r.ecx), pair(r.esi, r.edi)};
  std::lock_guard l(m.mapping_lock);
  // Only memory from the first megabyte up can be mapped, and the whole range has to lie in the
  // machine's memory.
  if (range.address < pc::megabyte || range.size == 0 || !m.board.ram.at(range.address, range.size))
    return refuse(r, dpmi::error_invalid_value);
  // Physical memory is seen at the same linear address.
  m.dpmi.mappings.push_back(range);
  split(range.address, r.ebx, r.ecx);
}

void unmap(machine& m, regs& r) {
  const uint64_t address = pair(r.ebx, r.ecx);
  std::lock_guard l(m.mapping_lock);
  auto& maps = m.dpmi.mappings;
  // The address alone identifies a mapping; the caller doesn't pass the size again.
  auto it = std::find_if(maps.begin(), maps.end(), [&](const address_range& a) { return a.address == address; });
  if (it == maps.end()) return refuse(r, dpmi::error_invalid_address);
  maps.erase(it);
}

}  // namespace

void simulate_real_mode(machine& m, uint8_t vector, rm_regs& r) {
  // The real-mode vector table starts at address 0 with four bytes per vector, offset first:
  // vector 16h has its offset at 58h and its segment at 5Ah.
  const uint16_t offset = peek16(uint64_t(vector) * 4), segment = peek16(uint64_t(vector) * 4 + 2);
  rm_routine fn = rm_routine_at(uint32_t(segment) << 16 | offset);
  if (!fn) {
    char text[96];
    std::snprintf(text, sizeof text, "real-mode interrupt %02Xh goes to %04X:%04X, where no code is", vector,
                  segment, offset);
    // The call below relies on fail not returning, since `fn` is null here.
    m.fail(1, text);
  }
  fn(r);
}

void dpmi_call(machine& m, regs& r) {
  const uint16_t function = r.ax();
  r.set_carry(false);
  char point[16];
  std::snprintf(point, sizeof point, "dpmi.%04X", function);
  // The fault point is asked before any service runs, so a refused call changes nothing but carry
  // and AX.
  if (const int code = host::fault_check(point)) return refuse(r, uint16_t(code));
  switch (function) {
    case dpmi::allocate_dos_memory: return allocate(m, r);
    case dpmi::free_dos_memory: return release(m, r);
    case dpmi::get_real_mode_vector:
      r.set_dx(peek16(uint64_t(r.bl()) * 4));
      r.set_cx(peek16(uint64_t(r.bl()) * 4 + 2));
      return;
    case dpmi::set_real_mode_vector:
      poke16(uint64_t(r.bl()) * 4, r.dx());
      poke16(uint64_t(r.bl()) * 4 + 2, r.cx());
      return;
    case dpmi::get_protected_mode_vector: {
      if (!vector_settable(r.bl())) return refuse(r, dpmi::error_invalid_value);
      // A selector of 0 here means the vector has no protected-mode handler. The pair can be given
      // back through 0205h to restore it.
      const far_ptr p = m.pm_vectors[r.bl()];
      r.set_cx(p.selector);
      r.edx = p.offset;
      return;
    }
    case dpmi::set_protected_mode_vector:
      if (!vector_settable(r.bl())) return refuse(r, dpmi::error_invalid_value);
      m.pm_vectors[r.bl()] = far_ptr{r.cx(), uint32_t(r.edx)};
      return;
    case dpmi::simulate_real_mode_interrupt: {
      auto* call = reinterpret_cast<rm_regs*>(r.edi);
      if (!call) return refuse(r, dpmi::error_invalid_address);
      return simulate_real_mode(m, r.bl(), *call);
    }
    case dpmi::lock_linear_region: return region(m, r, true);
    case dpmi::unlock_linear_region: return region(m, r, false);
    case dpmi::map_physical_address: return map(m, r);
    case dpmi::free_physical_mapping: return unmap(m, r);
    default: return refuse(r, dpmi::error_unsupported);
  }
}

}  // namespace dos::detail
