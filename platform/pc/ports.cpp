/*
 * Forwards guest port accesses to the installed port_space. Each function loads the atomic pointer
 * once, so the null test and the call it guards use the same value.
 */
#include "platform/pc/ports.h"

#include <atomic>

namespace pc {

namespace {

std::atomic<port_space*> current{nullptr};

}  // namespace

void set_port_space(port_space* space) { current.store(space); }

uint8_t in8(uint16_t port) {
  port_space* s = current.load();
  return s ? s->in8(port) : 0xFF;
}

void out8(uint16_t port, uint8_t value) {
  if (port_space* s = current.load()) s->out8(port, value);
}

uint16_t in16(uint16_t port) {
  port_space* s = current.load();
  return s ? s->in16(port) : 0xFFFF;
}

void out16(uint16_t port, uint16_t value) {
  if (port_space* s = current.load()) s->out16(port, value);
}

}  // namespace pc
