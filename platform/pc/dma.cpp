/*
 * Models a four-channel DMA controller: the program sets address, count, page, mode and mask
 * through ports, and a device then pulls its bytes with read. Each channel keeps base values
 * beside the current ones, so that an auto-initialised block can start over. A single flip-flop,
 * shared by all channels and by reads and writes, selects the low or high byte.
 */
#include "platform/pc/dma.h"

#include <algorithm>
#include <cstring>

namespace pc {

namespace {

constexpr uint8_t auto_init = 0x10;

int channel_of_page(uint16_t port) {
  switch (port) {
    case 0x87: return 0;
    case 0x83: return 1;
    case 0x81: return 2;
    case 0x82: return 3;
    default: return -1;
  }
}

// The controller reads memory as the program may be writing it.
KORVA_HARDWARE_READ void fetch(uint8_t* to, const uint8_t* from, size_t n) { std::memcpy(to, from, n); }

}  // namespace

dma::dma(bus& b, memory& m) : memory_(m) {
  registers_ = b.attach(0x00, 0x10, *this);
  pages_ = b.attach(0x81, 7, *this);
}

bool dma::ready(int ch) const {
  const channel& c = channels_[ch & 3];
  // Unmasking alone does not revive an ended channel; its address or count must be written again.
  return !c.masked && !c.ended;
}

uint32_t dma::remaining(int ch) const {
  const channel& c = channels_[ch & 3];
  // The count register holds one less than the bytes left, so an ended channel's FFFFh would
  // otherwise read as 65536.
  return c.ended ? 0 : uint32_t(c.count) + 1;
}

size_t dma::read(int ch, uint8_t* out, size_t count, bool& ended) {
  channel& c = channels_[ch & 3];
  ended = false;
  size_t done = 0;
  while (done < count && ready(ch)) {
    // The address counts within its 64 KB page; the page register never moves.
    const size_t run = std::min({count - done, size_t(c.count) + 1, size_t(0x10000 - c.address)});
    const uint64_t physical = uint64_t(c.page) << 16 | c.address;
    if (const uint8_t* from = memory_.at(physical, run)) fetch(out + done, from, run);
    else std::memset(out + done, 0xFF, run);
    done += run;
    c.address = uint16_t(c.address + run);
    if (run == size_t(c.count) + 1) {
      status_ |= uint8_t(1u << (ch & 3));
      ended = true;
      if (c.mode & auto_init) {
        c.address = c.base_address;
        c.count = c.base_count;
      } else {
        c.count = 0xFFFF;
        c.ended = true;
        c.masked = true;
      }
      // Stops even if more was asked for, so the caller sees each block's end; an auto-initialised
      // channel continues on the next call.
      break;
    }
    c.count = uint16_t(c.count - run);
  }
  return done;
}

void dma::word_write(uint16_t& base, uint16_t& current, uint8_t value) {
  base = high_byte_ ? uint16_t((base & 0x00FF) | value << 8) : uint16_t((base & 0xFF00) | value);
  // Either byte reloads the current value from the base, dropping any progress made.
  current = base;
  high_byte_ = !high_byte_;
}

uint8_t dma::in8(uint16_t port) {
  if (port < 8) {
    const channel& c = channels_[port >> 1];
    const uint16_t v = (port & 1) ? c.count : c.address;
    const uint8_t out = high_byte_ ? uint8_t(v >> 8) : uint8_t(v);
    high_byte_ = !high_byte_;
    return out;
  }
  if (port == 0x08) {
    const uint8_t s = status_;
    status_ = 0;   // reading the status clears the terminal counts
    return s;
  }
  if (const int ch = channel_of_page(port); ch >= 0) return channels_[ch].page;
  return 0xFF;
}

void dma::out8(uint16_t port, uint8_t value) {
  if (port < 8) {
    channel& c = channels_[port >> 1];
    if (port & 1) word_write(c.base_count, c.count, value);
    else word_write(c.base_address, c.address, value);
    c.ended = false;
    return;
  }
  if (const int ch = channel_of_page(port); ch >= 0) {
    channels_[ch].page = value;
    return;
  }
  switch (port) {
    case 0x0A: channels_[value & 3].masked = value & 0x04; break;
    case 0x0B: channels_[value & 3].mode = value; break;
    // Resetting the flip-flop makes the next byte a low one: 34h then 12h gives 1234h.
    case 0x0C: high_byte_ = false; break;
    case 0x0D:
      high_byte_ = false;
      status_ = 0;
      for (channel& c : channels_) c.masked = true;
      break;
    case 0x0E:
      for (channel& c : channels_) c.masked = false;
      break;
    case 0x0F:
      for (int i = 0; i < 4; ++i) channels_[i].masked = value & (1u << i);
      break;
    default: break;
  }
}

}  // namespace pc
