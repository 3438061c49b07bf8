// Player controls: each player character is steered by one device, a
// keyboard set or the joystick, read once a tick into its control bits.
#pragma once

#include <cstdint>

#include "world/policy.h"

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
