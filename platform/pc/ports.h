// IN and OUT as the running guest executes them: through the machine that
// runs it, which holds its lock, lets time pass on status reads and takes
// any interrupt they make due. With no machine running, a read gives FFh
// and a write goes nowhere.
#pragma once

#include <cstdint>

namespace pc {

class port_space {
 public:
  virtual ~port_space() = default;
  virtual uint8_t in8(uint16_t port) = 0;
  virtual void out8(uint16_t port, uint8_t value) = 0;
  virtual uint16_t in16(uint16_t port) = 0;
  virtual void out16(uint16_t port, uint16_t value) = 0;
};

// The machine installs itself for the length of its run (null: none).
void set_port_space(port_space* space);

uint8_t in8(uint16_t port);
void out8(uint16_t port, uint8_t value);
uint16_t in16(uint16_t port);
void out16(uint16_t port, uint16_t value);

}  // namespace pc
