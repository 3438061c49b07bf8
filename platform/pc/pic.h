// The two interrupt controllers: the master at 20h/21h with IRQs 0-7 on
// vectors 08h-0Fh, the slave at A0h/A1h with IRQs 8-15 on vectors 70h-77h,
// cascaded on the master's IRQ 2. Requests are edge-triggered and wait in
// the request register; the highest-priority one that is unmasked and above
// everything in service is taken. An IRQ in service blocks itself and every
// lower one until its end of interrupt, so a driver that forgets its EOI
// goes deaf.
#pragma once

#include <cstdint>

#include "platform/pc/bus.h"

namespace pc {

class pic : public port_device {
 public:
  explicit pic(bus& b);

  void raise(int irq);

  // The vector of the request that would be taken now, or -1.
  int pending_vector() const;
  // Takes that request into service and answers its vector, or -1.
  int acknowledge();
  // Whether a request on the line could ever be taken: unmasked (with the
  // cascade, for a slave line) and not held off by what is in service.
  bool line_open(int irq) const;

  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;

  // For tests and the machine's messages.
  uint8_t mask(int controller) const { return chips_[controller].mask; }
  uint8_t requests(int controller) const { return chips_[controller].irr; }
  uint8_t in_service(int controller) const { return chips_[controller].isr; }

 private:
  struct chip {
    uint8_t irr = 0, isr = 0, mask = 0;
    uint8_t base = 0;
    bool read_isr = false;   // OCW3: the command port reads the in-service register
    int init_step = 0;       // ICW2-4 still to come after an ICW1
    bool icw4 = false;
  };
  // The request register as the master sees it: its own lines, and IRQ 2
  // while the slave has a request it would pass on.
  uint8_t master_requests() const;
  // The highest-priority line of `requests & ~mask` above all in service.
  static int best(const chip& c, uint8_t requests);
  void command(chip& c, uint8_t value);
  void data(chip& c, uint8_t value);

  chip chips_[2];
  bus::claim master_, slave_;
};

}  // namespace pc
