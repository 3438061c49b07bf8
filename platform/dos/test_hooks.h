// What tests of DOS programs may look at and set while a machine runs
// (called from the guest's thread, or from a handler).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/host.h"

namespace dos::test {

// The host display the machine shows its graphics (or text) on; 0 while
// none is open.
host::display_id display();
// A row of the text screen as UTF-8, trailing blanks dropped.
std::string screen_row(int row);
// The machine's time in nanoseconds.
uint64_t now_ns();

// Whether DPMI lock records (0600h) cover [address, address + size).
bool locked(const void* address, size_t size);
size_t lock_records();
// The next DOS block (0100h) is placed at this segment, or refused when it
// does not fit there.
void place_next_dos_block(uint16_t segment);

// The Sound Blaster's DSP keeps its write status busy while held.
void hold_dsp_busy(bool held);
// Raises an IRQ at the interrupt controllers, as a device would.
void raise_irq(int irq);

}  // namespace dos::test
