/*
 * Routes port accesses to devices through two tables of 65536 entries, one holding the device and
 * the other the id of the claim that owns the port. attach fills free entries and returns a claim,
 * whose release or destruction empties them again. Accesses look up the device directly and are
 * recorded when tracing is on.
 */
#include "platform/pc/bus.h"

#include <utility>

namespace pc {

uint16_t port_device::in16(uint16_t port) {
  const uint8_t low = in8(port);
  return uint16_t(low | in8(uint16_t(port + 1)) << 8);
}

void port_device::out16(uint16_t port, uint16_t value) {
  out8(port, uint8_t(value));
  out8(uint16_t(port + 1), uint8_t(value >> 8));
}

bool port_device::timed(uint16_t) const { return false; }

bus::bus() : table_(new port_device*[65536]()), owners_(new uint32_t[65536]()) {}
bus::~bus() = default;

// The source loses its bus pointer, so its destructor releases nothing.
bus::claim::claim(claim&& other) noexcept
    : bus_(std::exchange(other.bus_, nullptr)), id_(other.id_), first_(other.first_), count_(other.count_) {}

bus::claim& bus::claim::operator=(claim&& other) noexcept {
  if (this != &other) {
    // The old ports are freed only now, after the new claim was made. Attaching an overlapping
    // range again therefore needs release() first, or the new claim misses those ports.
    release();
    bus_ = std::exchange(other.bus_, nullptr);
    id_ = other.id_;
    first_ = other.first_;
    count_ = other.count_;
  }
  return *this;
}

bus::claim::~claim() { release(); }

void bus::claim::release() {
  if (!bus_) return;
  for (uint32_t port = first_; port < uint32_t(first_) + count_ && port <= 0xFFFF; ++port)
    if (bus_->owners_[port] == id_) {
      bus_->owners_[port] = 0;
      bus_->table_[port] = nullptr;
    }
  bus_ = nullptr;
}

bus::claim bus::attach(uint16_t first, uint32_t count, port_device& device) {
  const uint32_t id = next_claim_++;
  // The 32-bit counter lets a range reach FFFFh and stop there; a 16-bit one would wrap to 0.
  for (uint32_t port = first; port < uint32_t(first) + count && port <= 0xFFFF; ++port)
    if (!owners_[port]) {
      owners_[port] = id;
      table_[port] = &device;
    }
  return claim(this, id, first, count);
}

bool bus::timed(uint16_t port) const {
  const port_device* d = table_[port];
  return d && d->timed(port);
}

void bus::record(uint16_t port, uint16_t value, bool write, bool word) {
  if (tracing_) trace_.push_back({port, value, write, word});
}

uint8_t bus::in8(uint16_t port) {
  port_device* d = table_[port];
  const uint8_t v = d ? d->in8(port) : 0xFF;
  record(port, v, false, false);
  return v;
}

void bus::out8(uint16_t port, uint8_t value) {
  if (port_device* d = table_[port]) d->out8(port, value);
  record(port, value, true, false);
}

uint16_t bus::in16(uint16_t port) {
  port_device* d = table_[port];
  const uint16_t v = d ? d->in16(port) : 0xFFFF;
  // One word entry, even when the device splits the access, because its byte calls do not pass
  // through the bus.
  record(port, v, false, true);
  return v;
}

void bus::out16(uint16_t port, uint16_t value) {
  if (port_device* d = table_[port]) d->out16(port, value);
  record(port, value, true, true);
}

void bus::set_tracing(bool on) {
  tracing_ = on;
  if (!on) trace_.clear();
}

std::vector<port_access> bus::take_trace() { return std::exchange(trace_, {}); }

}  // namespace pc
