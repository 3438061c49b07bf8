/*
 * Keeps the request, service and mask registers of two cascaded interrupt controllers and decides
 * which request is taken next. raise sets a request bit, pending_vector looks without changing
 * anything, and acknowledge moves the winner from request to service. The guest programs the chips
 * and ends interrupts through command and data, reached from out8 by the port's lowest bit.
 */
#include "platform/pc/pic.h"

namespace pc {

namespace {

constexpr int cascade_line = 2;

}  // namespace

pic::pic(bus& b) {
  chips_[0].base = 0x08;
  chips_[1].base = 0x70;
  master_ = b.attach(0x20, 2, *this);
  slave_ = b.attach(0xA0, 2, *this);
}

void pic::raise(int irq) {
  if (irq < 0 || irq > 15) return;
  chips_[irq >> 3].irr |= uint8_t(1u << (irq & 7));
}

int pic::best(const chip& c, uint8_t requests) {
  const uint8_t wanted = requests & ~c.mask;
  for (int line = 0; line < 8; ++line) {
    if (c.isr & (1u << line)) return -1;   // everything from here down is held off
    if (wanted & (1u << line)) return line;
  }
  return -1;
}

uint8_t pic::master_requests() const {
  uint8_t r = chips_[0].irr;
  if (best(chips_[1], chips_[1].irr) >= 0) r |= 1u << cascade_line;
  return r;
}

int pic::pending_vector() const {
  const int line = best(chips_[0], master_requests());
  if (line < 0) return -1;
  if (line == cascade_line && !(chips_[0].irr & (1u << cascade_line)))
    return chips_[1].base + best(chips_[1], chips_[1].irr);
  return chips_[0].base + line;
}

int pic::acknowledge() {
  chip& m = chips_[0];
  const int line = best(m, master_requests());
  if (line < 0) return -1;
  // A slave interrupt goes into service on both chips: IRQ 10 sets bit 2 in each and answers 72h
  // with the default bases. Both need an end of interrupt before the line opens again.
  m.isr |= uint8_t(1u << line);
  if (line == cascade_line && !(m.irr & (1u << cascade_line))) {
    chip& s = chips_[1];
    const int slave_line = best(s, s.irr);
    s.irr &= uint8_t(~(1u << slave_line));
    s.isr |= uint8_t(1u << slave_line);
    return s.base + slave_line;
  }
  m.irr &= uint8_t(~(1u << line));
  return m.base + line;
}

bool pic::line_open(int irq) const {
  if (irq < 0 || irq > 15) return false;
  auto open = [](const chip& c, int line) {
    if (c.mask & (1u << line)) return false;
    for (int higher = 0; higher <= line; ++higher)
      if (c.isr & (1u << higher)) return false;
    return true;
  };
  if (irq < 8) return open(chips_[0], irq);
  return open(chips_[1], irq - 8) && open(chips_[0], cascade_line);
}

void pic::command(chip& c, uint8_t value) {
  if (value & 0x10) {   // ICW1: start of an initialisation
    c.init_step = 2;
    c.icw4 = value & 0x01;
    c.irr = c.isr = c.mask = 0;
    c.read_isr = false;
    return;
  }
  if ((value & 0x18) == 0x08) {   // OCW3
    if (value & 0x02) c.read_isr = value & 0x01;
    return;
  }
  // OCW2: end of interrupt, non-specific (20h) or specific (60h + line).
  if ((value & 0xE0) == 0x20) {
    // The lowest set bit is the highest-priority interrupt in service, the one a non-specific end
    // finishes.
    for (int line = 0; line < 8; ++line)
      if (c.isr & (1u << line)) {
        c.isr &= uint8_t(~(1u << line));
        break;
      }
  } else if ((value & 0xE0) == 0x60) {
    c.isr &= uint8_t(~(1u << (value & 7)));
  }
}

void pic::data(chip& c, uint8_t value) {
  switch (c.init_step) {
    // After ICW1 the data port takes the vector base, then the cascade byte, whose value is not
    // used, then ICW4 if it was announced. Later writes set the mask.
    case 2: c.base = value & 0xF8; c.init_step = 3; return;
    case 3: c.init_step = c.icw4 ? 4 : 0; return;
    case 4: c.init_step = 0; return;
    default: c.mask = value; return;
  }
}

uint8_t pic::in8(uint16_t port) {
  const chip& c = chips_[port >= 0xA0];
  if (port & 1) return c.mask;
  return c.read_isr ? c.isr : c.irr;
}

void pic::out8(uint16_t port, uint8_t value) {
  chip& c = chips_[port >= 0xA0];
  if (port & 1) data(c, value);
  else command(c, value);
}

}  // namespace pc
