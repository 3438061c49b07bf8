/*
 * Gives the program its interrupt calls and passes them to the running machine. int386 sends a
 * vector one of three ways: 31h to DPMI, one without a protected-mode handler down to real mode,
 * and the others to the handler in the vector table. code_address and call are the two halves of
 * chaining, one turning a routine into an address and the other finding it again.
 */
#include "platform/dos/interrupts.h"

#include <cstdio>

#include "platform/dos/detail/machine.h"
#include "platform/dos/detail/routines.h"

namespace dos {

void _disable() {
  if (detail::machine* m = detail::current()) m->disable_interrupts();
}

void _enable() {
  if (detail::machine* m = detail::current()) m->enable_interrupts();
}

void idle() { detail::running().idle(); }

far_ptr code_address(routine r) { return detail::address_of(r, detail::program_code_selector); }
uint16_t code_selector() { return detail::program_code_selector; }
uint16_t data_selector() { return detail::program_data_selector; }

void call(far_ptr target, regs& r) {
  detail::machine& m = detail::running();
  m.check_alive();
  routine fn = detail::routine_at(target);
  if (!fn) {
    char text[80];
    std::snprintf(text, sizeof text, "call to %04X:%08X, where no code is", target.selector, target.offset);
    m.fail(1, text);
  }
  fn(r);
}

void int386(uint8_t vector, regs& r) {
  detail::machine& m = detail::running();
  m.check_alive();
  // Tested before the vector table is looked at, so DPMI can't be hooked.
  if (vector == 0x31) {
    detail::dpmi_call(m, r);
    return;
  }
  if (m.pm_vectors[vector].load().selector == 0) {
    // Served in real mode only: the registers' low halves go down and back.
    rm_regs down;
    uintptr_t regs::*const wide[] = {&regs::eax, &regs::ebx, &regs::ecx, &regs::edx, &regs::esi, &regs::edi};
    uint32_t rm_regs::*const narrow[] = {&rm_regs::eax, &rm_regs::ebx, &rm_regs::ecx,
                                         &rm_regs::edx, &rm_regs::esi, &rm_regs::edi};
    for (int k = 0; k < 6; ++k) down.*narrow[k] = uint32_t(r.*wide[k]);
    down.flags = uint16_t(r.flags);
    detail::simulate_real_mode(m, vector, down);
    // Each register is replaced whole, so the bits above 32 come back as 0.
    for (int k = 0; k < 6; ++k) r.*wide[k] = down.*narrow[k];
    // Only the low 16 flags return, carry among them, so a failure reported in real mode reaches
    // the caller.
    r.flags = (r.flags & ~0xFFFFu) | down.flags;
    return;
  }
  // The handler runs with the caller's interrupt state, which comes back
  // as it was however the handler left it.
  const int saved = m.interrupt_depth();
  m.run_vector(vector, r);
  m.set_interrupt_depth(saved);
}

}  // namespace dos
