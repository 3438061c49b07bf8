// The game port at 201h. A write fires the four one-shots; each axis bit
// (0, 1 the first stick's X and Y; 2, 3 the second's) reads 1 until a time
// proportional to the stick's position has passed on the machine's clock.
// Bits 4-7 are the buttons, 0 while pressed. A stick that is not connected
// never lets its bits drop, which is how a program times out on it.
#pragma once

#include <cstdint>

#include "platform/pc/bus.h"
#include "platform/pc/clock.h"

namespace pc {

struct stick_state {
  bool connected = false;
  int16_t x = 0, y = 0;      // -32768 left/up .. 32767 right/down
  bool buttons[2] = {};
};

class game_port : public port_device {
 public:
  game_port(bus& b, const clock& c);

  // Stick 0 is the first (bits 0, 1, 4, 5), stick 1 the second (2, 3, 6, 7).
  void set_stick(int stick, const stick_state& s);

  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;
  bool timed(uint16_t) const override { return true; }

  // How long an axis at `value` keeps its bit set after the one-shots fire.
  static uint64_t axis_ns(int16_t value);
  static constexpr uint64_t shortest_axis_ns = 10'000;
  static constexpr uint64_t longest_axis_ns = 1'110'000;

 private:
  stick_state sticks_[2];
  uint64_t drops_[4] = {};   // when each axis bit falls; `never` for a missing stick
  bool fired_ = false;
  const clock& clock_;
  bus::claim port_;
};

}  // namespace pc
