// Player controls: each player character is steered by one device, a
// keyboard set or the joystick, read once a tick into its control bits.
#pragma once

#include <cstdint>

namespace world {

// One byte a player a tick. With the joystick, bits 4 and up carry its
// buttons (button 1 = bit 4, the fire bit; button 2 = bit 5, ...).
using control_bits = uint8_t;
enum : control_bits {
  control_left = 1,
  control_up = 2,
  control_right = 4,
  control_down = 8,
  control_fire = 16,
};

// Device bytes. Both joystick values read the same joystick, the first one
// present; any other value is no control.
enum : uint8_t {
  device_keys_one = 0,   // watched keys 0-4 of the key map
  device_keys_two = 1,   // watched keys 8-12
  device_joystick = 2,
  device_joystick_too = 3,
};

// One device byte per player, set from the game settings when the player
// character is made (in a network game only for the player this machine plays).
struct player_controls_t {
  uint8_t device[2] = {0xFF, 0xFF};
};
extern player_controls_t player_controls;

void set_control_device(uint8_t& device, uint8_t value);
// Watches the two keyboard sets (policy::control_keys) in the platform's
// keyboard module; the zone session calls it once a level's frame loop starts.
void install_control_keys();
control_bits read_controls(uint8_t device);

// An axis reading below -64 or at 64 and above counts as a direction.
constexpr int joystick_threshold = 64;

}  // namespace world

namespace world::policy {

// Bit i set while watched key i (0..15) of the level's key map is held.
uint32_t key_mask();
// Gives the keyboard module the 16 watched keys in mask-bit order.
void set_key_map(const uint8_t map[16]);

// One reading of the joystick, the same in both builds: x and y -128..127
// (left and up negative), answers the button bits with button 1 at bit 0.
// No joystick, or a failed read, is centred with no buttons. (The DOS game
// port keeps its buttons in the high nibble; its reading shifts them down so
// that the controls' shift by 4 puts button 1 on the fire bit.)
int joystick_read(int8_t* x, int8_t* y);

}  // namespace world::policy
