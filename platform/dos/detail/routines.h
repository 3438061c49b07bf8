// Where routines live: every protected-mode routine has a selector:offset,
// every real-mode one a segment:offset, and a call through either address
// finds the routine there. The table lasts the whole process, so an address
// means the same routine in every run.
#pragma once

#include <cstdint>

#include "platform/dos/interrupts.h"

namespace dos::detail {

using rm_routine = void (*)(rm_regs&);

// The machine's own routines (BIOS, DOS) live in a selector of their own.
constexpr uint16_t system_selector = 0x0008;
constexpr uint16_t program_code_selector = 0x00A7;
constexpr uint16_t program_data_selector = 0x00AF;

far_ptr address_of(routine r, uint16_t selector);
// The routine at an address, null when none lives there.
routine routine_at(far_ptr p);

// Real-mode routines at fixed addresses (segment << 16 | offset).
void place_rm_routine(uint32_t segment_offset, rm_routine r);
rm_routine rm_routine_at(uint32_t segment_offset);

}  // namespace dos::detail
