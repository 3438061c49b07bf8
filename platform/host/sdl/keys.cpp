/*
 * Translates SDL scancodes into Windows virtual keys with their set-1 scan codes, and back.
 * Letters and digits are computed from their ranges; the rest come from two constant tables, the
 * keypad's being searched first. The way back searches the forward translation, so a key added to
 * a table is found in both directions.
 */
#include "platform/host/sdl/keys.h"

#include "platform/host/keymap.h"

namespace host::sdl::detail {

namespace {

// An extended key has its E0 prefix in the high byte of set1: left Ctrl is 0x1D, right Ctrl
// 0xE01D.
struct entry {
  SDL_Scancode sc;
  uint8_t vk;
  uint16_t set1;   // 0: the key map's code of vk
};

// Keys whose virtual key alone does not name them (both shifts are VK_SHIFT,
// the keypad's Enter is VK_RETURN) carry their own scan code.
constexpr entry keys[] = {
    {SDL_SCANCODE_RETURN, 0x0D, 0},        {SDL_SCANCODE_ESCAPE, 0x1B, 0},
    {SDL_SCANCODE_BACKSPACE, 0x08, 0},     {SDL_SCANCODE_TAB, 0x09, 0},
    {SDL_SCANCODE_SPACE, 0x20, 0},         {SDL_SCANCODE_MINUS, 0xBD, 0},
    {SDL_SCANCODE_EQUALS, 0xBB, 0},        {SDL_SCANCODE_LEFTBRACKET, 0xDB, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD, 0},  {SDL_SCANCODE_BACKSLASH, 0xDC, 0},
    {SDL_SCANCODE_NONUSHASH, 0xDC, 0},     {SDL_SCANCODE_SEMICOLON, 0xBA, 0},
    {SDL_SCANCODE_APOSTROPHE, 0xDE, 0},    {SDL_SCANCODE_GRAVE, 0xC0, 0},
    {SDL_SCANCODE_COMMA, 0xBC, 0},         {SDL_SCANCODE_PERIOD, 0xBE, 0},
    {SDL_SCANCODE_SLASH, 0xBF, 0},         {SDL_SCANCODE_CAPSLOCK, 0x14, 0},
    {SDL_SCANCODE_F1, 0x70, 0},            {SDL_SCANCODE_F2, 0x71, 0},
    {SDL_SCANCODE_F3, 0x72, 0},            {SDL_SCANCODE_F4, 0x73, 0},
    {SDL_SCANCODE_F5, 0x74, 0},            {SDL_SCANCODE_F6, 0x75, 0},
    {SDL_SCANCODE_F7, 0x76, 0},            {SDL_SCANCODE_F8, 0x77, 0},
    {SDL_SCANCODE_F9, 0x78, 0},            {SDL_SCANCODE_F10, 0x79, 0},
    {SDL_SCANCODE_F11, 0x7A, 0},           {SDL_SCANCODE_F12, 0x7B, 0},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C, 0},   {SDL_SCANCODE_SCROLLLOCK, 0x91, 0},
    {SDL_SCANCODE_PAUSE, 0x13, 0},         {SDL_SCANCODE_INSERT, 0x2D, 0},
    {SDL_SCANCODE_HOME, 0x24, 0},          {SDL_SCANCODE_PAGEUP, 0x21, 0},
    {SDL_SCANCODE_DELETE, 0x2E, 0},        {SDL_SCANCODE_END, 0x23, 0},
    {SDL_SCANCODE_PAGEDOWN, 0x22, 0},      {SDL_SCANCODE_RIGHT, 0x27, 0},
    {SDL_SCANCODE_LEFT, 0x25, 0},          {SDL_SCANCODE_DOWN, 0x28, 0},
    {SDL_SCANCODE_UP, 0x26, 0},            {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F, 0},     {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0},
    {SDL_SCANCODE_KP_MINUS, 0x6D, 0},      {SDL_SCANCODE_KP_PLUS, 0x6B, 0},
    {SDL_SCANCODE_KP_ENTER, 0x0D, 0xE01C}, {SDL_SCANCODE_NONUSBACKSLASH, 0xE2, 0},
    {SDL_SCANCODE_APPLICATION, 0x5D, 0},   {SDL_SCANCODE_LCTRL, 0x11, 0x1D},
    {SDL_SCANCODE_LSHIFT, 0x10, 0x2A},     {SDL_SCANCODE_LALT, 0x12, 0x38},
    {SDL_SCANCODE_LGUI, 0x5B, 0},          {SDL_SCANCODE_RCTRL, 0x11, 0xE01D},
    {SDL_SCANCODE_RSHIFT, 0x10, 0x36},     {SDL_SCANCODE_RALT, 0x12, 0xE038},
    {SDL_SCANCODE_RGUI, 0x5C, 0},
};

// Keypad keys: the digit with Num Lock on, else the navigation key, both on
// the keypad's own unprefixed scan code.
struct keypad_entry {
  SDL_Scancode sc;
  uint8_t digit_vk, nav_vk;
};

// Keypad 7 is 0x67 with Num Lock and 0x24 (Home) without it. Keypad 5 without Num Lock is 0x0C,
// VK_CLEAR.
constexpr keypad_entry keypad[] = {
    {SDL_SCANCODE_KP_0, 0x60, 0x2D}, {SDL_SCANCODE_KP_1, 0x61, 0x23}, {SDL_SCANCODE_KP_2, 0x62, 0x28},
    {SDL_SCANCODE_KP_3, 0x63, 0x22}, {SDL_SCANCODE_KP_4, 0x64, 0x25}, {SDL_SCANCODE_KP_5, 0x65, 0x0C},
    {SDL_SCANCODE_KP_6, 0x66, 0x27}, {SDL_SCANCODE_KP_7, 0x67, 0x24}, {SDL_SCANCODE_KP_8, 0x68, 0x26},
    {SDL_SCANCODE_KP_9, 0x69, 0x21}, {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x2E},
};

}  // namespace

key_code translate_key(SDL_Scancode sc, bool num_lock) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    // Letters are contiguous in SDL, and their virtual keys are the ASCII capitals: C is 'A' + 2 =
    // 0x43.
    uint8_t vk = uint8_t('A' + (sc - SDL_SCANCODE_A));
    return {vk, vk_to_set1(vk)};
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) {
    // SDL orders the digits 1 to 9 and then 0, so 0 is taken apart. For 5 the sum is '1' + 4 =
    // '5'.
    uint8_t vk = sc == SDL_SCANCODE_0 ? '0' : uint8_t('1' + (sc - SDL_SCANCODE_1));
    return {vk, vk_to_set1(vk)};
  }
  // The scan code is looked up from the digit in both cases: the navigation key's virtual key is
  // shared with the separate Home, End and arrow keys and would not name the keypad.
  for (const keypad_entry& k : keypad)
    if (k.sc == sc) return {num_lock ? k.digit_vk : k.nav_vk, vk_to_set1(k.digit_vk)};
  // Right Shift gives its own 0x36 with VK_SHIFT; F1 has 0 in the table and asks the key map.
  for (const entry& k : keys)
    if (k.sc == sc) return {k.vk, k.set1 ? k.set1 : vk_to_set1(k.vk)};
  // A virtual key of 0, which on_key() takes as a key to ignore.
  return {};
}

// Searches upwards from scancode 0, so of two keys sharing a virtual key the lower one wins:
// VK_SHIFT gives the left Shift, 0x0D the main Enter. Num Lock counts as on, so 0x67 finds keypad
// 7, while 0x0C, which needs it off, gives SDL_SCANCODE_UNKNOWN.
SDL_Scancode scancode_of(uint8_t vk) {
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
    if (translate_key(SDL_Scancode(sc), true).vk == vk) return SDL_Scancode(sc);
  return SDL_SCANCODE_UNKNOWN;
}

}  // namespace host::sdl::detail
