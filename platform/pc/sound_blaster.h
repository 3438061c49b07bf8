// A Sound Blaster card of one of four models: 1 (DSP 1.x), 2 (DSP 2.x),
// 3 (Pro, with its stereo mixer) and 4 (16). Ports from the base: the DSP
// reset at +6, read data at +0Ah, write command and status at +0Ch, read
// status and the 8-bit interrupt's acknowledge at +0Eh, and on the Pro and
// the 16 the mixer at +4/+5. The DSP plays unsigned 8-bit mono or stereo
// from its DMA channel at the programmed rate into a mixer channel and
// raises its IRQ at the end of each block; a command the model lacks is
// ignored.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/bus.h"
#include "platform/pc/clock.h"
#include "platform/pc/dma.h"
#include "platform/pc/mixer.h"
#include "platform/pc/pic.h"

namespace pc {

enum class sb_model : uint8_t { sb1 = 1, sb2 = 2, pro = 3, sb16 = 4 };

struct sb_config {
  sb_model model = sb_model::sb16;
  uint16_t port = 0x220;
  uint8_t irq = 5;
  uint8_t dma = 1;
};

class sound_blaster : public port_device {
 public:
  sound_blaster(const sb_config& config, bus& b, pic& p, dma& d, mixer& m, const clock& c);

  // Plays what is due by `ns` and raises the block ends on the way.
  void advance(uint64_t ns);
  // The next block end while playing; `never` otherwise.
  uint64_t next_event() const;
  // The next block end that raises the card's line: none while the line is
  // still up from an interrupt not yet acknowledged at +0Eh.
  uint64_t next_interrupt() const { return irq_pending_ ? never : next_event(); }
  const sb_config& config() const { return config_; }

  // A test's hold on the DSP: its write status stays busy while held.
  void hold_busy(bool held) { held_busy_ = held; }

  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;
  bool timed(uint16_t port) const override;

  // How long the DSP takes to come out of reset, and to take a byte.
  static constexpr uint64_t reset_ns = 100'000;
  static constexpr uint64_t write_busy_ns = 3'000;

 private:
  void command_byte(uint8_t value);
  void run_command();
  void start(uint32_t length, bool auto_init, bool high_speed);
  void stop(uint64_t at);
  // Restarts the output's clock at `at` with the current rate and format.
  void new_epoch(uint64_t at);
  uint32_t byte_rate() const;
  int channels() const;
  void play(uint64_t bytes);
  void block_end(uint64_t at);
  bool has_command(uint8_t command) const;

  sb_config config_;
  // Reset and the read side.
  bool resetting_ = false;
  uint64_t data_at_ = never;   // when the byte at +0Ah becomes readable
  uint8_t data_ = 0;
  // The write side: a command and the bytes it still wants.
  uint64_t busy_until_ = 0;
  bool held_busy_ = false;
  uint8_t command_ = 0;
  uint8_t args_[3] = {};
  int have_ = 0, want_ = 0;
  // Rate and output.
  uint8_t time_constant_ = 0xD2;   // 22 kHz
  uint16_t output_rate_ = 22050;
  bool rate_from_41_ = false;
  uint16_t block_size_ = 0x7FF;    // 48h: length - 1
  bool speaker_ = false;
  bool playing_ = false, auto_init_ = false, high_speed_ = false;
  bool stereo16_ = false, signed16_ = false;   // the 16's C6h mode
  uint32_t block_length_ = 0, block_done_ = 0;
  bool irq_pending_ = false;
  // The output's clock: bytes played since `epoch_` at byte_rate().
  uint64_t epoch_ = 0, epoch_bytes_ = 0;
  bool odd_byte_ = false;          // a stereo frame half pushed
  uint8_t first_half_ = 0x80;
  std::vector<uint8_t> buffer_;
  // The mixer's registers (Pro and 16).
  uint8_t mixer_index_ = 0;
  uint8_t mixer_regs_[256] = {};

  pic& pic_;
  dma& dma_;
  mixer::channel& channel_;
  const clock& clock_;
  bus::claim dsp_, mixer_ports_;
};

}  // namespace pc
