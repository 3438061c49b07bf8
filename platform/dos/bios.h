// The system BIOS of this machine, as far as DOS programs reach it: the
// timer tick (int 8, counting at 46Ch, then the user tick int 1Ch), the
// keyboard (int 9 filling the key buffer, int 16h reading it with the
// enhanced keyboard's extended codes), the wait of int 15h function 86h,
// and a restart (int 19h or the reset entry FFFF:0000) that is refused: it
// ends the run with "machine restart refused". Its data area and ROM bytes
// are the project's own.
#pragma once

#include <cstdint>

namespace dos::bios {

constexpr uint32_t tick_count = 0x46C;     // u32, 18.2 a second
constexpr uint32_t midnight_flag = 0x470;
constexpr uint32_t warm_boot_flag = 0x472;
constexpr uint32_t key_flags = 0x417;
constexpr uint32_t key_head = 0x41A, key_tail = 0x41C;
constexpr uint32_t video_mode = 0x449;
constexpr uint32_t cursor_position = 0x450;  // column, row for page 0
constexpr uint32_t cursor_shape = 0x460;

// Real-mode addresses of the BIOS's entries (segment << 16 | offset).
constexpr uint32_t reset_entry = 0xFFFF0000;
constexpr uint32_t video_entry = 0xF0001000;
constexpr uint32_t wait_entry = 0xF0001010;
constexpr uint32_t keyboard_entry = 0xF0001020;
constexpr uint32_t bootstrap_entry = 0xF0001030;
constexpr uint32_t user_tick_entry = 0xF0001040;

}  // namespace dos::bios
