/*
 * Turns the state of a keyboard set or joystick into one common byte of control bits, so callers
 * need not know which device is in use.
 */
#include "world/controls.h"

#include "world/policy.h"

namespace world {

player_controls_t player_controls;

void set_control_device(uint8_t& device, uint8_t value) { device = value; }

void install_control_keys() { policy::set_key_map(policy::control_keys); }

control_bits read_controls(uint8_t device) {
  switch (device) {
    case device_keys_one:
      return static_cast<control_bits>(policy::key_mask() & 0x1F);
    case device_keys_two:
      return static_cast<control_bits>((policy::key_mask() >> 8) & 0x1F);
    case device_joystick:
    case device_joystick_too: {
      int8_t x = 0, y = 0;
      // Moving the buttons up by 4 puts button 1 on the fire bit and leaves the low four bits free
      // for the directions read from the axes.
      unsigned bits = static_cast<unsigned>(policy::joystick_read(&x, &y)) << 4;
      if (x < -joystick_threshold) bits |= control_left;
      if (x >= joystick_threshold) bits |= control_right;
      if (y < -joystick_threshold) bits |= control_up;
      if (y >= joystick_threshold) bits |= control_down;
      return static_cast<control_bits>(bits);
    }
    default:
      return 0;
  }
}

}  // namespace world
