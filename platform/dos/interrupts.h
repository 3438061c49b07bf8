// Interrupts as a DOS program meets them: the one interrupt lock, taken by
// _disable and given back by the outermost _enable; HLT as dos::idle();
// handlers as routines with a selector:offset identity, so that a vector
// can be read back, compared and chained to; software interrupts.
//
// Hardware interrupts run on the machine's thread, holding the interrupt
// lock; a handler that calls _enable lets a waiting interrupt of higher
// priority than those in service run nested at that point. Requests raised
// while the lock is held wait in the interrupt controllers until _enable.
#pragma once

#include <cstdint>

#include "platform/dos/registers.h"

namespace dos {

void _disable();
void _enable();

// HLT: returns once the next interrupt has been delivered. A machine that
// can deliver none ends the run with "machine halted: waiting for an
// interrupt that cannot come".
void idle();

// A protected-mode interrupt handler or far routine. A hardware interrupt's
// handler gets a frame of its own that it may ignore.
using routine = void (*)(regs&);

struct far_ptr {
  uint16_t selector = 0;
  uint32_t offset = 0;
  bool operator==(const far_ptr&) const = default;
};

// The selector:offset of a routine of the program (the same for the whole
// run of the process).
far_ptr code_address(routine r);
// The program's own code and data selectors.
uint16_t code_selector();
uint16_t data_selector();

// Calls the routine at `target`, as a jump to a previous handler does and
// returns through it. An address that holds no routine ends the run.
void call(far_ptr target, regs& r);

// INT n from protected mode: the current protected-mode vector of n; n 31h
// is DPMI; a vector that only real mode serves (10h, 15h, 16h, ...) is
// passed down to it with the low halves of the registers.
void int386(uint8_t vector, regs& r);

}  // namespace dos
