// The programmable interval timer at 40h-43h, three channels counting a
// 1,193,180 Hz clock: channel 0 raises IRQ 0 once a period, channel 1 (the
// memory refresh) and channel 2 count for whoever reads them. Modes 0
// (one shot), 2 (rate generator) and 3 (square wave, counting by 2) are
// kept; a control word stops the channel until its new count is written.
#pragma once

#include <cstdint>

#include "platform/pc/bus.h"
#include "platform/pc/clock.h"
#include "platform/pc/pic.h"

namespace pc {

constexpr uint64_t pit_hz = 1193180;

class pit : public port_device {
 public:
  pit(bus& b, pic& p, const clock& c);

  // Raises IRQ 0 for every period of channel 0 that has ended by `ns`.
  void advance(uint64_t ns);
  // When channel 0 next raises IRQ 0; `never` when it is stopped.
  uint64_t next_event() const;

  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;
  bool timed(uint16_t port) const override;

  // Channel 0's divisor (65536 for 0), or 0 while it is stopped.
  uint32_t divisor(int channel) const;

 private:
  struct channel {
    uint8_t access = 3;        // 1 low byte, 2 high byte, 3 low then high
    uint8_t mode = 3;
    uint16_t reload = 0;       // as written: 0 is 65536
    bool running = false;
    uint64_t start = 0;        // when counting began
    uint64_t periods = 0;      // periods ended and raised so far
    bool write_high = false;   // the next byte written is the high one
    bool read_high = false;
    bool latched = false;
    uint16_t latch = 0;
    uint8_t low_written = 0;
    uint32_t n() const { return reload ? reload : 65536u; }
  };
  uint16_t count(const channel& ch) const;
  uint64_t period_end(const channel& ch, uint64_t k) const;
  void load(channel& ch);

  channel channels_[3];
  pic& pic_;
  const clock& clock_;
  bus::claim ports_;
};

}  // namespace pc
