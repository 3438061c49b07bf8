/*
 * Derives the timer's counts and interrupts from the machine's clock instead of ticking a counter.
 * Each channel remembers when its count was loaded, and count works out the current value from the
 * time elapsed. For channel 0, advance raises the interrupts that have come due and next_event
 * tells when the next one is.
 */
#include "platform/pc/pit.h"

namespace pc {

pit::pit(bus& b, pic& p, const clock& c) : pic_(p), clock_(c) {
  // As the BIOS leaves it: channel 0 at 18.2 Hz, channel 1 refreshing memory.
  channels_[0].mode = 3;
  channels_[1].mode = 2;
  channels_[1].reload = 18;
  channels_[2].mode = 3;
  channels_[2].reload = 1331;
  for (channel& ch : channels_) {
    ch.running = true;
    ch.start = c.ns;
  }
  ports_ = b.attach(0x40, 4, *this);
}

uint64_t pit::period_end(const channel& ch, uint64_t k) const {
  // Measured from the channel's start for each k, so the rounding of one period is not carried
  // into the next.
  return ch.start + ns_for_cycles(k * ch.n(), pit_hz);
}

void pit::advance(uint64_t ns) {
  channel& ch = channels_[0];
  // Catches up on several periods if the clock has moved far. Mode 0 fires once and then waits for
  // a new count.
  while (ch.running && (ch.mode != 0 || ch.periods == 0) && period_end(ch, ch.periods + 1) <= ns) {
    ++ch.periods;
    pic_.raise(0);
  }
}

uint64_t pit::next_event() const {
  const channel& ch = channels_[0];
  if (!ch.running || (ch.mode == 0 && ch.periods > 0)) return never;
  return period_end(ch, ch.periods + 1);
}

uint32_t pit::divisor(int c) const { return channels_[c].running ? channels_[c].n() : 0; }

uint16_t pit::count(const channel& ch) const {
  if (!ch.running) return ch.reload;
  const uint64_t elapsed = cycles_in(clock_.ns - ch.start, pit_hz);
  const uint32_t n = ch.n();
  switch (ch.mode) {
    // With N = 18 and 20 cycles elapsed the count is 16. A full count of 65536 reads as 0.
    case 2: return uint16_t(n - elapsed % n);
    case 3: {
      // Each half of the period counts down from N by 2.
      const uint32_t half = n / 2 ? n / 2 : 1;
      // With N = 1331 each half is 665 cycles; after 700 cycles the second half is 35 in, and the
      // count is 1330 - 70 = 1260.
      return uint16_t((n & ~1u) - 2 * (elapsed % n % half));
    }
    default: return uint16_t(n - elapsed);
  }
}

void pit::load(channel& ch) {
  ch.running = true;
  ch.start = clock_.ns;
  ch.periods = 0;
}

bool pit::timed(uint16_t port) const { return port != 0x43; }

uint8_t pit::in8(uint16_t port) {
  if (port == 0x43) return 0xFF;
  channel& ch = channels_[port - 0x40];
  const uint16_t value = ch.latched ? ch.latch : count(ch);
  uint8_t out;
  if (ch.access == 1) out = uint8_t(value);
  else if (ch.access == 2) out = uint8_t(value >> 8);
  else out = ch.read_high ? uint8_t(value >> 8) : uint8_t(value);
  // With low-then-high access the latch is held until the high byte is read, so both halves come
  // from the same count.
  const bool done = ch.access != 3 || ch.read_high;
  if (ch.access == 3) ch.read_high = !ch.read_high;
  if (done) ch.latched = false;
  return out;
}

void pit::out8(uint16_t port, uint8_t value) {
  if (port == 0x43) {
    const int c = value >> 6;
    if (c == 3) return;   // read-back: not kept
    channel& ch = channels_[c];
    const uint8_t access = (value >> 4) & 3;
    if (access == 0) {
      // A second latch command before the first value is read leaves that value alone.
      if (!ch.latched) {
        ch.latch = count(ch);
        ch.latched = true;
      }
      return;
    }
    ch.access = access;
    ch.mode = (value >> 1) & 7;
    if (ch.mode > 5) ch.mode -= 4;   // 6 and 7 are 2 and 3
    ch.running = false;
    ch.write_high = ch.read_high = ch.latched = false;
    return;
  }
  channel& ch = channels_[port - 0x40];
  if (ch.access == 1) {
    ch.reload = value;
  } else if (ch.access == 2) {
    ch.reload = uint16_t(value << 8);
  } else if (!ch.write_high) {
    // The low byte is set aside, and counting restarts only when the high byte completes the
    // divisor.
    ch.low_written = value;
    ch.write_high = true;
    return;
  } else {
    ch.reload = uint16_t(ch.low_written | value << 8);
    ch.write_high = false;
  }
  load(ch);
}

}  // namespace pc
