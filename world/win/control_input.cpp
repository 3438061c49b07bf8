// The Windows build reads the controls from the keyboard hook's mask and the
// multimedia joystick.
#include "winlib/input.h"
#include "world/policy.h"

namespace world::policy {

uint32_t key_mask() { return winlib::key_mask; }

void set_key_map(const uint8_t map[16]) { winlib::set_keymap(map); }

int joystick_read(int8_t* x, int8_t* y) { return winlib::joystick_read(x, y); }

}  // namespace world::policy
