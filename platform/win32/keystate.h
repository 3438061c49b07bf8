// Key state by virtual-key code, from the host keyboard.
#pragma once

#include "platform/win32/types.h"

namespace win32 {

using SHORT = int16_t;

constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;

// Bit 15 (the sign) set while the key is held. Codes outside 0..255 read as
// released.
SHORT GetAsyncKeyState(int vk);
SHORT GetKeyState(int vk);

}  // namespace win32
