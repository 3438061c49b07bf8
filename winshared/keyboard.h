// The keyboard through a thread hook, as both Windows libraries read it: the
// last key pressed, Shift, Ctrl and Alt, sixteen watched keys, and the
// character a key types. Turning the keyboard on and off and waiting for a
// key belong to each library.
#pragma once

#include <cstdint>

#include "platform/win32/types.h"

namespace winshared {

// The virtual-key code of the last key pressed, 0xFF for none.
extern uint8_t last_key;
constexpr uint8_t no_key = 0xFF;

// Bit values of key_modifiers.
constexpr uint8_t mod_shift = 1, mod_ctrl = 4, mod_alt = 8;
// Shift held, Ctrl held, the last key event came with Alt.
extern uint8_t key_modifiers;

// Bit i set while watched key i (0..15) is held.
extern uint32_t key_mask;

// The virtual-key code watched for each bit of key_mask; 0xFF watches
// nothing (every entry at start).
extern uint8_t key_map[16];

// What the hook needs of the screen: in full screen it keeps every key.
void set_keyboard_screen(bool (*fullscreen)());

// The hook procedure (WH_KEYBOARD).
win32::LRESULT keyboard_hook(int code, win32::WPARAM wparam, win32::LPARAM lparam);
// Installs the hook on the calling thread (once) or removes it.
void set_keyboard_hook(int on);
bool keyboard_hooked();
// Forgets the last key, the watched keys held and the modifiers.
void clear_keys();
// Each entry other than 0xFF (-1) replaces the watched key of that bit.
void set_keymap(const uint8_t map[16]);
void set_keymap(const int8_t map[16]);
// The last key (no_key for none), which is then cleared.
uint8_t take_key();
// The character a key types (0 for none); shift is 0 or 1.
char key_to_char(uint8_t vk, int shift);

}  // namespace winshared
