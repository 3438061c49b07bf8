// The video BIOS: int 10h functions 00h (set mode: 03h, 13h and the chip's
// own modes, bit 7 keeping video memory; an unknown mode fails with carry),
// 02h/03h (cursor), 0Eh (teletype), 0Fh (current mode) and 1003h (blink or
// bright backgrounds), and on a VESA card the VBE functions 4F00h, 4F01h,
// 4F02h (bit 14 linear frame buffer, bit 15 keep memory) and 4F05h, with
// the window function as a far routine in the video BIOS's own area. The
// area's bytes are the project's own; its word at C0010h is 0.
#pragma once

#include <cstdint>

namespace dos::video_bios {

// Real-mode address of the VESA window function (segment << 16 | offset).
constexpr uint32_t window_function = 0xC0000100;

// The chip's BIOS modes (no VESA): 640 x 480, 800 x 600, 1024 x 768.
constexpr uint8_t chip_modes[3] = {0x2E, 0x30, 0x38};

}  // namespace dos::video_bios
