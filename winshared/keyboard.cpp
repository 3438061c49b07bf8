/*
 * Turns keyboard messages into state the program can poll: the last key, the modifier bits and a
 * mask of 16 watched keys. set_keyboard_hook installs or removes the one hook procedure that
 * updates this state, and set_keymap chooses the codes behind the mask's bits. The procedure also
 * decides which keys the system still sees, helped by the full-screen test from
 * set_keyboard_screen.
 */
#include "winshared/keyboard.h"

#include "platform/win32/user.h"
#include "winshared/app_frame.h"

namespace winshared {

uint8_t last_key = no_key;
uint8_t key_modifiers = 0;
uint32_t key_mask = 0;
uint8_t key_map[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

namespace {

constexpr uint8_t vk_tab = 0x09, vk_pause = 0x13, vk_escape = 0x1B, vk_space = 0x20;
constexpr uint8_t vk_snapshot = 0x2C, vk_delete = 0x2E, vk_alt = 0x12;
constexpr uint8_t unwatched = 0xFF;   // a key-map entry watching nothing

win32::HHOOK hook = nullptr;
bool (*screen_full)() = nullptr;

bool is_shift(uint8_t vk) { return vk == 0x10 || vk == 0xA0 || vk == 0xA1; }
bool is_ctrl(uint8_t vk) { return vk == 0x11 || vk == 0xA2 || vk == 0xA3; }

}  // namespace

void set_keyboard_screen(bool (*fullscreen)()) { screen_full = fullscreen; }

void clear_keys() {
  last_key = no_key;
  key_mask = 0;
  key_modifiers = 0;
}

// Returning 1 swallows the key; CallNextHookEx passes it on.
win32::LRESULT keyboard_hook(int code, win32::WPARAM wparam, win32::LPARAM lparam) {
  if (code != win32::HC_ACTION) return win32::CallNextHookEx(hook, code, wparam, lparam);
  const uint8_t vk = static_cast<uint8_t>(wparam);
  const bool down = (lparam & win32::key_transition_bit) == 0;
  const bool alt = (lparam & win32::key_context_bit) != 0;
  const bool ctrl = (key_modifiers & mod_ctrl) != 0;
  // Ctrl+Alt+Delete belongs to the system.
  if (vk == vk_delete && alt && ctrl) return win32::CallNextHookEx(hook, code, wparam, lparam);

  if (is_shift(vk) || is_ctrl(vk)) {
    const uint8_t bit = is_shift(vk) ? mod_shift : mod_ctrl;
    key_modifiers = down ? (key_modifiers | bit) : (key_modifiers & ~bit);
  } else if (alt) {
    // With Alt held, last_key stays unchanged. The bit goes at the next key other than Shift or
    // Ctrl that comes without Alt.
    key_modifiers |= mod_alt;
  } else {
    key_modifiers &= ~mod_alt;
    if (down)
      last_key = vk;
    else if (vk == last_key && vk != vk_pause)   // Pause stays until read
      last_key = no_key;
  }
  // A key arriving with the code of an unwatched entry sets no bit.
  for (int i = 0; i < 16 && vk != unwatched; ++i) {
    if (key_map[i] != vk) continue;
    // There is no stop at the first match: a code in entries 3 and 7 sets both bits, 0x88.
    key_mask = down ? (key_mask | 1u << i) : (key_mask & ~(1u << i));
  }

  // Comes after the updates, so a swallowed key still counts for the program.
  if (screen_full && screen_full()) return 1;
  if (vk == vk_snapshot) return 1;
  // Task switching, the system menu and Alt+F4 keep working in a window.
  const bool system_key = (vk == vk_escape && (ctrl || (key_modifiers & mod_shift) == 0)) ||
                          (vk == vk_tab && alt) || (alt && vk != vk_alt);
  if (system_key) return win32::CallNextHookEx(hook, code, wparam, lparam);
  return 1;
}

void set_keyboard_hook(int on) {
  if (on) {
    // Hooking twice would lose the first handle, so a repeated call does nothing.
    if (hook == nullptr) hook = win32::SetWindowsHookEx(win32::WH_KEYBOARD, keyboard_hook, get_instance(), 0);
  } else if (hook != nullptr) {
    win32::UnhookWindowsHookEx(hook);
    hook = nullptr;
  }
}

bool keyboard_hooked() { return hook != nullptr; }

void set_keymap(const uint8_t map[16]) {
  // An entry of 0xFF keeps the old code, so a partial map can be laid over the current one.
  for (int i = 0; i < 16; ++i)
    if (map[i] != unwatched) key_map[i] = map[i];
}

void set_keymap(const int8_t map[16]) {
  uint8_t codes[16];
  // -1 becomes 0xFF and so leaves its entry unchanged.
  for (int i = 0; i < 16; ++i) codes[i] = static_cast<uint8_t>(map[i]);
  set_keymap(codes);
}

uint8_t take_key() {
  const uint8_t k = last_key;
  last_key = no_key;
  return k;
}

char key_to_char(uint8_t vk, int shift) {
  struct oem {
    uint8_t vk;
    char plain, shifted;
  };
  static constexpr oem oem_keys[] = {{0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'},
                                     {0xBD, '-', '_'}, {0xBE, '.', '>'}, {0xBF, '/', '?'},
                                     {0xC0, '`', '~'}, {0xDE, '\'', '"'}};
  for (const oem& k : oem_keys)
    if (k.vk == vk) return shift ? k.shifted : k.plain;
  if (vk == vk_space || vk < 0x10) return static_cast<char>(vk);
  if (vk <= 0x2F || (vk >= 0x60 && vk <= 0xA0)) return 0;
  // Dropping the top bit turns 0xDB into 0x5B, '['; letters and digits are below 0x80 already.
  const char c = static_cast<char>(vk & 0x7F);
  if (c >= 'A' && c <= 'Z') return shift ? c : static_cast<char>(c - 'A' + 'a');
  if (!shift) return c;
  static constexpr char digits[] = ")!@#$%^&*(";
  // Indexed by the digit: '2' gives digits[2], '@'.
  if (c >= '0' && c <= '9') return digits[c - '0'];
  switch (c) {
    case '\\': return '|';
    case '[': return '{';
    case ']': return '}';
    default: return c;
  }
}

}  // namespace winshared
