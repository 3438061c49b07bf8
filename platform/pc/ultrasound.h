// A Gravis UltraSound: the GF1 chip with 32 voices playing from the card's
// own memory (256 KB, 512 KB or 1 MB, addresses wrapping at its size).
// Ports from the base: mix control (+0), IRQ status (+6), timer control and
// data (+8, +9), IRQ/DMA latches (+0Bh), register control (+0Fh), and at
// +102h-+107h the voice select, register select, data low and high bytes
// and the memory's data port. The voices are mixed in the card at the rate
// its active-voice count allows, with the card's logarithmic volume, its
// ramps and pan, into a mixer channel; timer 2 counts in 320 us steps and
// raises the card's IRQ.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/bus.h"
#include "platform/pc/clock.h"
#include "platform/pc/mixer.h"
#include "platform/pc/pic.h"

namespace pc {

struct gus_config {
  uint16_t port = 0x240;
  uint8_t irq = 11;
  uint32_t memory_kb = 1024;   // 256, 512 or 1024
};

class ultrasound : public port_device {
 public:
  ultrasound(const gus_config& config, bus& b, pic& p, mixer& m, const clock& c);

  // Mixes what is due by `ns` and counts the timers on the way.
  void advance(uint64_t ns);
  // The next overflow of a running timer; `never` otherwise.
  uint64_t next_event() const;
  // The next overflow that raises the card's IRQ, and the line it uses.
  uint64_t next_interrupt() const;
  int irq_line() const { return irq(); }
  const gus_config& config() const { return config_; }
  int playback_rate() const;
  int active_voices() const;

  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;
  uint16_t in16(uint16_t port) override;
  void out16(uint16_t port, uint16_t value) override;
  bool timed(uint16_t port) const override;

  static constexpr uint64_t timer2_unit_ns = 320'000;

 private:
  struct voice {
    uint8_t control = 0x03;   // bit 0 stopped, 1 stop, 3 loop, 4 both ways, 6 backwards
    uint16_t frequency = 0;
    uint32_t start = 0, end = 0, position = 0;   // sample address << 9, plus a fraction
    uint8_t ramp_rate = 0, ramp_start = 0, ramp_end = 0;
    uint8_t volume_control = 0x03;   // bit 0 stopped, 1 stop, 3 loop, 4 both ways, 6 down
    uint16_t volume = 0;      // 12 bits
    uint8_t pan = 7;          // 0 left .. 15 right
    uint32_t ramp_wait = 1;   // frames until the ramp's next step
  };
  void write_register(uint8_t reg, uint16_t value, bool word);
  uint16_t read_register(uint8_t reg) const;
  bool register_is_word(uint8_t reg) const;
  void mix(size_t frames);
  void mix_voice(voice& v, float* out, size_t frames);
  void step_ramp(voice& v);
  void new_epoch(uint64_t at);
  void timer_overflow();
  void set_status(uint8_t bit);
  int irq() const;
  uint32_t dram_address() const { return (uint32_t(dram_high_) << 16 | dram_low_) & (uint32_t(dram_.size()) - 1); }

  gus_config config_;
  std::vector<uint8_t> dram_;
  voice voices_[32];
  uint8_t voice_select_ = 0, register_select_ = 0, latch_ = 0;
  uint8_t data_low_ = 0;
  uint8_t active_ = 13;            // register 0Eh's count - 1
  uint16_t dram_low_ = 0;
  uint8_t dram_high_ = 0;
  uint8_t reset_ = 0;              // register 4Ch
  uint8_t timer_control_ = 0;      // register 45h
  uint8_t timer2_count_ = 0;       // register 47h
  uint8_t dma_control_ = 0, sampling_control_ = 0;
  uint8_t mix_control_ = 0x03;
  uint8_t adlib_select_ = 0, adlib_flags_ = 0;
  uint8_t irq_latch_ = 0;
  uint8_t status_ = 0;             // +6: bit 2 timer 1, bit 3 timer 2
  bool timer2_running_ = false;
  uint64_t timer2_start_ = 0, timer2_periods_ = 0;
  uint64_t epoch_ = 0, epoch_frames_ = 0;
  std::vector<float> mix_;
  std::vector<uint8_t> out_;

  pic& pic_;
  mixer::channel& channel_;
  const clock& clock_;
  bus::claim low_ports_, high_ports_;
};

}  // namespace pc
