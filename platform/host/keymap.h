// Windows virtual-key codes and their PC set-1 scan codes, shared by the
// back ends (SDL translates its keys to both; headless scripts give a vk).
#pragma once

#include <cstdint>

namespace host {

// Set-1 make code of a virtual key, 0xE0xx for extended keys, 0 when the key
// has none.
uint16_t vk_to_set1(uint8_t vk);

}  // namespace host
