// The 8-bit DMA controller, channels 0-3: mask (0Ah), mode (0Bh), flip-flop
// (0Ch), address and count at 2 x channel and 2 x channel + 1, the page
// registers at 87h, 83h, 81h and 82h. A device pulls the bytes of its
// channel's transfer from physical memory; the current count falls as it
// does and reads back low byte then high byte. At the end of a block an
// auto-initialised transfer starts over, a single one masks its channel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pc/bus.h"
#include "platform/pc/memory.h"

namespace pc {

class dma : public port_device {
 public:
  dma(bus& b, memory& m);

  // Whether the channel would give bytes now.
  bool ready(int channel) const;
  // Copies up to `count` bytes of the transfer into `out` and answers how
  // many; stops after the block's last byte (and `ended` is then set).
  size_t read(int channel, uint8_t* out, size_t count, bool& ended);
  // Bytes left in the current block of the channel.
  uint32_t remaining(int channel) const;

  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;

 private:
  struct channel {
    uint16_t base_address = 0, base_count = 0;
    uint16_t address = 0, count = 0;
    uint8_t page = 0;
    uint8_t mode = 0;
    bool masked = true;
    bool ended = false;   // the current count passed 0 (FFFFh) without a reload
  };
  void word_write(uint16_t& base, uint16_t& current, uint8_t value);

  channel channels_[4];
  bool high_byte_ = false;   // the flip-flop
  uint8_t status_ = 0;       // terminal counts reached, bits 0-3
  memory& memory_;
  bus::claim registers_, pages_;
};

}  // namespace pc
