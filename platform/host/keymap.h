// Windows virtual-key codes and their PC set-1 scan codes, shared by the
// back ends (SDL translates its keys to both; headless scripts give a vk).
#pragma once

#include <cstdint>
#include <string_view>

namespace host {

// Set-1 make code of a virtual key, 0xE0xx for extended keys, 0 when the key
// has none.
uint16_t vk_to_set1(uint8_t vk);

// The virtual key of a name as Windows spells its constant, with or without
// the "VK_" prefix and in any case ("RETURN", "vk_f4", "A", "7"); 0 for a
// name that is none.
uint8_t vk_from_name(std::string_view name);

// The key that types `ch` on a US keyboard, and whether Shift is held for
// it; vk 0 when no single key types it.
struct typed_key {
  uint8_t vk = 0;
  bool shift = false;
};
typed_key key_for_char(char32_t ch);

}  // namespace host
