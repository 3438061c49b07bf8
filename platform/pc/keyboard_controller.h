// The keyboard and its controller at 60h/61h. Host key events become the
// set-1 bytes a PC keyboard sends: E0 prefixes, the Pause key's E1 1D 45
// E1 9D C5, the fake shifts a keyboard wraps around its grey keys while a
// Shift is held, key repeat as repeated make codes. The bytes come one at a
// time at port 60h, each with IRQ 1; the next is offered only after the
// acknowledge pulse on port 61h (bit 7 set, then cleared).
#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "platform/host/host.h"
#include "platform/pc/bus.h"
#include "platform/pc/clock.h"
#include "platform/pc/pic.h"

namespace pc {

class keyboard_controller : public port_device {
 public:
  keyboard_controller(bus& b, pic& p, const clock& c);

  // A key_down or key_up event of the host; other events are ignored.
  void host_key(const host::event& e);
  // Bytes the keyboard sends, the first no sooner than `at`; what a
  // terminal sends carries no releases, so its breaks come a little later.
  void send(std::span<const uint8_t> bytes, uint64_t at);

  // Offers the next byte once its time has come.
  void advance(uint64_t ns);
  // When a byte waiting for its time is due; `never` otherwise.
  uint64_t next_event() const;
  bool has_bytes() const { return !queue_.empty() || full_; }

  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;

  // The keyboard's own buffer: bytes beyond it are lost, as on an overrun.
  static constexpr size_t capacity = 64;

 private:
  struct byte {
    uint8_t value;
    uint64_t at;
  };
  void offer();

  std::deque<byte> queue_;
  uint8_t output_ = 0;     // the byte at port 60h
  bool full_ = false;      // it has not been acknowledged yet
  uint8_t port61_ = 0;
  bool left_shift_ = false, right_shift_ = false, ctrl_ = false, alt_ = false;
  pic& pic_;
  const clock& clock_;
  bus::claim data_, control_;
};

// The set-1 bytes of one host key event, given which Shift keys and whether
// Ctrl and Alt are held before it.
struct key_modifiers {
  bool left_shift = false, right_shift = false, ctrl = false, alt = false;
};
size_t set1_bytes(uint16_t scancode, bool down, bool repeat, const key_modifiers& held, uint8_t out[12]);

}  // namespace pc
