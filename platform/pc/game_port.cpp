#include "platform/pc/game_port.h"

namespace pc {

game_port::game_port(bus& b, const clock& c) : clock_(c) { port_ = b.attach(0x201, 1, *this); }

void game_port::set_stick(int stick, const stick_state& s) {
  if (stick == 0 || stick == 1) sticks_[stick] = s;
}

uint64_t game_port::axis_ns(int16_t value) {
  const uint64_t span = longest_axis_ns - shortest_axis_ns;
  return shortest_axis_ns + span * uint64_t(int32_t(value) + 32768) / 65535;
}

void game_port::out8(uint16_t, uint8_t) {
  // The positions are taken as the one-shots start, as a resistor network
  // would hold them for the few microseconds of a reading.
  for (int stick = 0; stick < 2; ++stick) {
    const stick_state& s = sticks_[stick];
    drops_[2 * stick] = s.connected ? clock_.ns + axis_ns(s.x) : never;
    drops_[2 * stick + 1] = s.connected ? clock_.ns + axis_ns(s.y) : never;
  }
  fired_ = true;
}

uint8_t game_port::in8(uint16_t) {
  uint8_t v = 0;
  for (int axis = 0; axis < 4; ++axis) {
    const bool timing = fired_ ? clock_.ns < drops_[axis] : !sticks_[axis / 2].connected;
    if (timing) v |= uint8_t(1u << axis);
  }
  for (int stick = 0; stick < 2; ++stick)
    for (int button = 0; button < 2; ++button)
      if (!sticks_[stick].connected || !sticks_[stick].buttons[button])
        v |= uint8_t(0x10u << (2 * stick + button));
  return v;
}

}  // namespace pc
