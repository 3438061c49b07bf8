// The PC's I/O port bus. Devices claim ranges of ports; a port nobody
// claimed reads FFh and ignores writes, as on an ISA bus with nothing
// answering. A trace of every access can be recorded for tests.
//
// The bus itself takes no lock and knows no time: the board it belongs to
// brings its devices up to the present and holds the machine's lock around
// each access.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace pc {

class port_device {
 public:
  virtual ~port_device() = default;
  virtual uint8_t in8(uint16_t port) = 0;
  virtual void out8(uint16_t port, uint8_t value) = 0;
  // A 16-bit access is two byte accesses, low byte at the port first,
  // unless the device takes words itself.
  virtual uint16_t in16(uint16_t port);
  virtual void out16(uint16_t port, uint16_t value);
  // Reading this port tells something that changes with time (a status
  // port): each such read lets the machine's clock move on a little.
  virtual bool timed(uint16_t port) const;
};

struct port_access {
  uint16_t port = 0;
  uint16_t value = 0;
  bool write = false;
  bool word = false;
  bool operator==(const port_access&) const = default;
};

class bus {
 public:
  bus();
  ~bus();
  bus(const bus&) = delete;
  bus& operator=(const bus&) = delete;

  // Ports [first, first + count) answered by `device` while the claim lives.
  class claim {
   public:
    claim() = default;
    claim(claim&& other) noexcept;
    claim& operator=(claim&& other) noexcept;
    ~claim();
    void release();

   private:
    friend class bus;
    claim(bus* b, uint32_t id, uint16_t first, uint32_t count) : bus_(b), id_(id), first_(first), count_(count) {}
    bus* bus_ = nullptr;
    uint32_t id_ = 0;
    uint16_t first_ = 0;
    uint32_t count_ = 0;
  };
  // Ports already claimed by another device stay with it; the claim takes
  // the free ones of its range only.
  [[nodiscard]] claim attach(uint16_t first, uint32_t count, port_device& device);

  port_device* device_at(uint16_t port) const { return table_[port]; }
  bool timed(uint16_t port) const;

  uint8_t in8(uint16_t port);
  void out8(uint16_t port, uint8_t value);
  uint16_t in16(uint16_t port);
  void out16(uint16_t port, uint16_t value);

  void set_tracing(bool on);
  std::vector<port_access> take_trace();

 private:
  void record(uint16_t port, uint16_t value, bool write, bool word);
  std::unique_ptr<port_device*[]> table_;
  std::unique_ptr<uint32_t[]> owners_;   // the claim of each port, 0 for none
  uint32_t next_claim_ = 1;
  bool tracing_ = false;
  std::vector<port_access> trace_;
};

}  // namespace pc
