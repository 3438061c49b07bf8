/*
 * Emulates a sample-playing sound card: the guest loads samples into the card's DRAM, sets up
 * voices through a register index and data ports, and advance() mixes them into a mixer channel.
 * Output is counted in frames since an epoch, which starts anew when the number of active voices
 * changes the rate. Timer 2 is the one source of timed events, and mixing is split at its
 * overflows. A register write changes a voice at once, so audio due earlier keeps the old settings
 * only if advance() has first run up to that time.
 */
#include "platform/pc/ultrasound.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pc {

namespace {

// The card's output rate by the number of active voices, 14 to 32.
constexpr int rates[] = {44100, 41160, 38587, 36317, 34300, 32494, 30870, 29400, 28063, 26843,
                         25725, 24696, 23746, 22866, 22050, 21289, 20580, 19916, 19293};

// The loudness of a 12-bit volume: a 4-bit exponent over an 8-bit mantissa,
// each step of the exponent doubling it; the top value is full scale.
const std::array<float, 4096>& volume_table() {
  // Entry F00h is 256 / 512 = 0.5 and FFFh is 511 / 512, just under 1. Entry 0 is 2^-16, very
  // quiet but not zero.
  static const std::array<float, 4096> table = [] {
    std::array<float, 4096> t{};
    for (int v = 0; v < 4096; ++v)
      t[size_t(v)] = float((256 + (v & 0xFF)) * std::ldexp(1.0, (v >> 8) - 24));
    return t;
  }();
  return table;
}

// The same bits serve a voice's control and its volume control, so the sample and the ramp are
// stopped, looped and turned alike.
constexpr uint8_t stopped = 0x01, stop_request = 0x02, looping = 0x08, both_ways = 0x10, backwards = 0x40;
// These positions hold in both timer_control_ and status_, so one constant enables, reports and
// clears a timer's interrupt.
constexpr uint8_t timer1_bit = 0x04, timer2_bit = 0x08;

// The GF1's IRQ latch values and the lines they select.
constexpr int latch_irqs[8] = {-1, 2, 5, 3, 7, 11, 12, 15};

constexpr size_t mix_block = 512;

}  // namespace

ultrasound::ultrasound(const gus_config& config, bus& b, pic& p, mixer& m, const clock& c)
    : config_(config), pic_(p), channel_(m.add_channel()), clock_(c) {
  // Rounds down to 1024, 512 or 256 KB, with 256 as the least. The size must be a power of two,
  // because mix_voice() wraps addresses with size - 1.
  const uint32_t kb = config.memory_kb >= 1024 ? 1024 : config.memory_kb >= 512 ? 512 : 256;
  config_.memory_kb = kb;
  dram_.assign(size_t(kb) * 1024, 0);
  // Two port ranges with a gap between them; the handlers tell them apart by the offset from the
  // base port.
  low_ports_ = b.attach(config.port, 0x10, *this);
  high_ports_ = b.attach(uint16_t(config.port + 0x100), 8, *this);
  new_epoch(c.ns);
}

// The result lies between 14 and 32, which playback_rate() relies on to index its table of 19
// rates.
int ultrasound::active_voices() const { return std::max(14, (active_ & 0x1F) + 1); }

int ultrasound::playback_rate() const { return rates[active_voices() - 14]; }

int ultrasound::irq() const {
  // Latch value 0 selects no line, and the configured one is used.
  const int latched = latch_irqs[irq_latch_ & 7];
  return latched >= 0 ? latched : config_.irq;
}

// The frame count is reset along with the rate because advance() works out the frames since the
// epoch at the current rate; a count made at another rate would not fit.
void ultrasound::new_epoch(uint64_t at) {
  epoch_ = at;
  epoch_frames_ = 0;
  channel_.set_format(playback_rate(), {2, 16});
}

bool ultrasound::timed(uint16_t port) const {
  const uint16_t offset = uint16_t(port - config_.port);
  return offset == 0x06 || offset == 0x08;
}

// ---------------------------------------------------------------- time

uint64_t ultrasound::next_event() const {
  if (!timer2_running_) return never;
  const uint64_t period = uint64_t(256 - timer2_count_) * timer2_unit_ns;
  // Overflows are counted from the timer's start, so late calls do not make it drift. A count of
  // FFh gives a period of one unit, and 0 gives 256.
  return timer2_start_ + (timer2_periods_ + 1) * period;
}

uint64_t ultrasound::next_interrupt() const {
  // The same conditions under which set_status() raises the line: with a status bit already up,
  // another overflow makes no new edge.
  const bool raises = (timer_control_ & timer2_bit) && (reset_ & 0x05) == 0x05 && status_ == 0;
  return raises ? next_event() : never;
}

void ultrasound::set_status(uint8_t bit) {
  const bool was_up = status_ != 0;
  status_ |= bit;
  // One edge when the card's line goes up, and only while the chip runs
  // with its interrupts on.
  if (!was_up && (reset_ & 0x05) == 0x05) pic_.raise(irq());
}

void ultrasound::timer_overflow() {
  ++timer2_periods_;
  // The flags stay up until the guest writes a value with bit 7 set to the AdLib timer control.
  if (!(adlib_flags_ & 0x20)) adlib_flags_ |= 0xA0;
  if (timer_control_ & timer2_bit) set_status(timer2_bit);
}

// Mixes up to the next overflow, handles it, and goes on until none is left by `ns`. An overflow
// at exactly `ns` is still handled, after the audio before it.
void ultrasound::advance(uint64_t ns) {
  for (;;) {
    const uint64_t overflow = next_event();
    const uint64_t until = std::min(ns, overflow);
    if (until > epoch_) {
      // Subtracting the frames already made from the total since the epoch keeps rounding from
      // adding up: ten calls 1 ms apart at 44100 Hz give 441 frames, where rounding each down
      // would give 440.
      const uint64_t due = cycles_in(until - epoch_, uint64_t(playback_rate())) - epoch_frames_;
      for (uint64_t done = 0; done < due;) {
        const size_t n = size_t(std::min<uint64_t>(due - done, mix_block));
        mix(n);
        done += n;
      }
      epoch_frames_ += due;
    }
    if (overflow > ns) return;
    timer_overflow();
  }
}

// ---------------------------------------------------------------- the mix

void ultrasound::step_ramp(voice& v) {
  const int increment = v.ramp_rate & 0x3F;
  v.ramp_wait = 1u << (3 * (v.ramp_rate >> 6));   // every 1, 8, 64 or 512 frames
  int volume = v.volume;
  bool at_end;
  if (v.volume_control & backwards) {
    volume -= increment;
    at_end = volume <= int(v.ramp_start) << 4;
    // Stopping at the limit also keeps the volume in 12 bits: a step of 63 down from 20 would be
    // negative, and up from 4070 it would be 4133, where an end of FFh gives 4080.
    if (at_end) volume = int(v.ramp_start) << 4;
  } else {
    volume += increment;
    at_end = volume >= int(v.ramp_end) << 4;
    if (at_end) volume = std::min(int(v.ramp_end) << 4, 4095);
  }
  v.volume = uint16_t(volume);
  if (!at_end) return;
  // At the limit a ramp without a loop stops, a two-way one turns round, and a plain loop jumps to
  // its other end.
  if (!(v.volume_control & looping)) v.volume_control |= stopped;
  else if (v.volume_control & both_ways) v.volume_control ^= backwards;
  else v.volume = uint16_t(v.volume_control & backwards ? int(v.ramp_end) << 4 : int(v.ramp_start) << 4);
}

namespace {

// Adds `frames` frames of a voice from DRAM, stepping `step` 512ths of a
// sample a frame from `pos` (backwards when `down`), with no end between.
uint32_t mix_run(const uint8_t* d, uint32_t mask, uint32_t pos, int64_t step, float gl, float gr, float* out,
                 size_t frames) {
  for (size_t k = 0; k < frames; ++k) {
    // The low 9 bits are the fraction: position 768 is sample 1 and a half, the mean of samples 1
    // and 2. The mask wraps both reads, so the neighbour of the last DRAM byte is byte 0.
    const uint32_t at = pos >> 9;
    const float s0 = float(int8_t(d[at & mask])), s1 = float(int8_t(d[(at + 1) & mask]));
    const float s = s0 + (s1 - s0) * float(pos & 511) * (1.0f / 512.0f);
    out[2 * k] += s * gl;
    out[2 * k + 1] += s * gr;
    pos = uint32_t(int64_t(pos) + step);
  }
  return pos;
}

}  // namespace

// Cuts the frames into segments in which the volume is constant, and each segment into runs that
// do not cross an end of the sample. A stopped sample adds nothing, but its ramp still goes on.
void ultrasound::mix_voice(voice& v, float* out, size_t frames) {
  const uint8_t* d = dram_.data();
  const uint32_t mask = uint32_t(dram_.size()) - 1;
  // Pan 0 is fully left and 15 fully right; 7 gives 8/15 and 7/15.
  const float pan_left = float(15 - v.pan) / 15.0f, pan_right = float(v.pan) / 15.0f;
  size_t i = 0;
  while (i < frames) {
    const bool ramping = !(v.volume_control & (stopped | stop_request));
    // A wait of 0 would make a ramping segment empty, and the loop would not get past it.
    if (v.ramp_wait == 0) v.ramp_wait = 1;
    const size_t seg = ramping ? std::min<size_t>(frames - i, v.ramp_wait) : frames - i;
    if (!(v.control & (stopped | stop_request))) {
      const float amp = volume_table()[v.volume & 0xFFF] / 128.0f;
      const float gl = amp * pan_left, gr = amp * pan_right;
      // Dropping the lowest bit gives 512ths of a sample a frame: 400h is 512, one sample for each
      // frame.
      const int64_t step = v.frequency >> 1;
      // The bounds are whole samples. For start 100 and end 199, bottom is 51200 and top 102400,
      // so a loop is 100 samples long and the end sample is played.
      const int64_t bottom = int64_t(v.start >> 9) << 9, top = (int64_t(v.end >> 9) + 1) << 9;   // past the end
      const int64_t loop_length = top > bottom ? top - bottom : 0;
      int64_t pos = v.position;
      size_t k = 0;
      while (k < seg) {
        const bool down = v.control & backwards;
        // Frames before the position passes the end it moves towards.
        size_t n = seg - k;
        if (step) {
          // Rounds up: with 1000 left and a step of 300, four frames are played, at 0, 300, 600
          // and 900, and the next position is past the end. Going down, the extra 1 includes the
          // bottom itself. A step of 0 stays on one sample for the whole segment.
          const int64_t room = down ? pos - bottom + 1 : top - pos;
          n = room <= 0 ? 0 : std::min<size_t>(n, size_t((room + step - 1) / step));
        }
        pos = mix_run(d, mask, uint32_t(pos), down ? -step : step, gl, gr, out + 2 * (i + k), n);
        k += n;
        // Still inside the sample, so the run filled the segment and the loop ends.
        if (down ? pos >= bottom : pos < top) continue;
        // A plain loop keeps the overshoot, so its length does not vary with the step: with the
        // bounds above, 102500 becomes 51300. An end before the start gives a length of 0 and
        // stops the voice instead.
        if ((v.control & looping) && loop_length) {
          if (v.control & both_ways) {
            v.control ^= backwards;
            // Reflects the overshoot about the sample it turns on. `down` still holds the
            // direction before the flip above: going up with top 102400, the last sample is at
            // 101888, and 102500 becomes 101276.
            pos = down ? 2 * bottom - pos : 2 * (top - 512) - pos;
          } else {
            while (pos >= top) pos -= loop_length;
            while (pos < bottom) pos += loop_length;
          }
          continue;
        }
        // The end of a sample that does not loop: the voice stops there.
        v.control |= stopped;
        // The voice rests on its last sample rather than past it, so the position read back lies
        // within the sample.
        pos = down ? bottom : top - 512;
        break;
      }
      v.position = uint32_t(pos) & 0x1FFFFFFF;
    }
    i += seg;
    // A ramping segment is at most ramp_wait long, so the subtraction reaches 0 but does not wrap.
    if (ramping && (v.ramp_wait -= uint32_t(seg)) == 0) step_ramp(v);
  }
}

void ultrasound::mix(size_t frames) {
  mix_.assign(frames * 2, 0.0f);
  // Sound needs bits 0 and 1 of the reset register set and bit 1 of the mix control clear. Muted
  // voices are still mixed and the result then zeroed, so that their positions and ramps keep
  // time.
  const bool audible = (reset_ & 0x03) == 0x03 && !(mix_control_ & 0x02);
  const int active = active_voices();
  if ((reset_ & 0x01)) {
    for (int n = 0; n < active; ++n) {
      voice& v = voices_[n];
      // Skipped only when both halves are stopped: a ramp may still run on a voice whose sample
      // has ended.
      if ((v.control & (stopped | stop_request)) && (v.volume_control & (stopped | stop_request))) continue;
      mix_voice(v, mix_.data(), frames);
    }
  }
  if (!audible) std::fill(mix_.begin(), mix_.end(), 0.0f);
  out_.resize(frames * 4);
  platform::mix::write_output(mix_.data(), int(frames * 2), host::sample_format::s16, out_.data());
  // Silence is pushed as well, so the channel gets every frame that is due.
  channel_.push(out_.data(), frames);
}

// ---------------------------------------------------------------- registers

bool ultrasound::register_is_word(uint8_t reg) const {
  // Masking bit 7 treats a voice register's read address like its write address, 81h as 01h.
  switch (reg & 0x7F) {
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x09: case 0x0A: case 0x0B:
      return reg < 0x40 || reg >= 0x80;
    case 0x42: case 0x43:
      return true;
    default:
      return false;
  }
}

void ultrasound::write_register(uint8_t reg, uint16_t value, bool word) {
  voice& v = voices_[voice_select_ & 31];
  // A 16-bit write to a byte register counts by its upper half, the byte that falls on port 105h.
  const uint8_t byte = word ? uint8_t(value >> 8) : uint8_t(value);
  // An address is 29 bits, set in two halves that leave each other alone: high 0123h and low 4560h
  // give 01234560h.
  auto high = [&](uint32_t& address) { address = (address & 0xFFFF) | uint32_t(value & 0x1FFF) << 16; };
  auto low = [&](uint32_t& address) { address = (address & 0x1FFF0000) | value; };
  switch (reg) {
    case 0x00: v.control = byte; break;
    case 0x01: v.frequency = value; break;
    case 0x02: high(v.start); break;
    case 0x03: low(v.start); break;
    case 0x04: high(v.end); break;
    case 0x05: low(v.end); break;
    case 0x06: v.ramp_rate = byte; break;
    case 0x07: v.ramp_start = byte; break;
    case 0x08: v.ramp_end = byte; break;
    // The volume sits in the upper 12 bits of the word, so FFF0h is stored as FFFh; reading shifts
    // it back.
    case 0x09: v.volume = uint16_t(value >> 4); break;
    case 0x0A: high(v.position); break;
    case 0x0B: low(v.position); break;
    case 0x0C: v.pan = byte & 0x0F; break;
    case 0x0D:
      v.volume_control = byte;
      // The ramp starts with a full wait, so its first step comes one whole period after this
      // write.
      v.ramp_wait = 1u << (3 * (v.ramp_rate >> 6));
      break;
    case 0x0E:
      // Writing the same number of voices again leaves the output's clock running undisturbed.
      if ((byte & 0x1F) != (active_ & 0x1F)) {
        active_ = byte;
        new_epoch(clock_.ns);
      }
      break;
    case 0x41: dma_control_ = byte; break;
    case 0x43: dram_low_ = value; break;
    case 0x44: dram_high_ = byte & 0x0F; break;
    case 0x45:
      timer_control_ = byte;
      // Turning off a timer's interrupt also drops the one pending. Once status_ is 0 again, the
      // next overflow can raise the line.
      if (!(byte & timer2_bit)) status_ &= uint8_t(~timer2_bit);
      if (!(byte & timer1_bit)) status_ &= uint8_t(~timer1_bit);
      break;
    case 0x47:
      timer2_count_ = byte;
      // A new count for a running timer starts its period afresh from now.
      if (timer2_running_) {
        timer2_start_ = clock_.ns;
        timer2_periods_ = 0;
      }
      break;
    case 0x49: sampling_control_ = byte; break;
    case 0x4C:
      reset_ = byte;
      if (!(byte & 0x01)) {   // held in reset: no timers, nothing pending
        timer2_running_ = false;
        status_ = 0;
      }
      break;
    default: break;
  }
}

uint16_t ultrasound::read_register(uint8_t reg) const {
  const voice& v = voices_[voice_select_ & 31];
  switch (reg) {
    case 0x80: return v.control;
    case 0x81: return v.frequency;
    case 0x82: return uint16_t(v.start >> 16);
    case 0x83: return uint16_t(v.start);
    case 0x84: return uint16_t(v.end >> 16);
    case 0x85: return uint16_t(v.end);
    case 0x86: return v.ramp_rate;
    case 0x87: return v.ramp_start;
    case 0x88: return v.ramp_end;
    case 0x89: return uint16_t(v.volume << 4);
    case 0x8A: return uint16_t(v.position >> 16);
    case 0x8B: return uint16_t(v.position);
    case 0x8C: return v.pan;
    case 0x8D: return v.volume_control;
    case 0x8E: return uint16_t(active_ | 0xC0);
    case 0x8F: return 0xFF;   // no voice has its interrupt pending
    case 0x41: return dma_control_;
    case 0x45: return timer_control_;
    case 0x49: return sampling_control_;
    case 0x4C: return reset_;
    default: return 0xFF;
  }
}

uint8_t ultrasound::in8(uint16_t port) {
  switch (port - config_.port) {
    case 0x006: return status_;
    case 0x008: return adlib_flags_;
    case 0x102: return voice_select_;
    case 0x103: return latch_;
    case 0x104: return uint8_t(read_register(register_select_));
    case 0x105: {
      const uint16_t v = read_register(register_select_);
      if (register_select_ == 0x41) status_ &= 0x7F;   // reading the DMA control ends its interrupt
      return register_is_word(register_select_) ? uint8_t(v >> 8) : uint8_t(v);
    }
    case 0x107: return dram_[dram_address()];
    default: return 0xFF;
  }
}

uint16_t ultrasound::in16(uint16_t port) {
  if (port - config_.port == 0x104) return read_register(register_select_);
  return port_device::in16(port);
}

void ultrasound::out8(uint16_t port, uint8_t value) {
  switch (port - config_.port) {
    case 0x000: mix_control_ = value; break;
    case 0x008: adlib_select_ = value; break;
    case 0x009:
      if (adlib_select_ != 4) break;
      // With bit 7 set only the flags are cleared; the other bits are ignored and the timer runs
      // on.
      if (value & 0x80) {
        adlib_flags_ = 0;
        break;
      }
      // The start bit on a timer already running does not restart its period.
      if ((value & 0x02) && !timer2_running_) {
        timer2_running_ = true;
        timer2_start_ = clock_.ns;
        timer2_periods_ = 0;
      } else if (!(value & 0x02)) {
        timer2_running_ = false;
      }
      break;
    case 0x00B:
      if (mix_control_ & 0x40) irq_latch_ = value;
      break;
    case 0x102: voice_select_ = value & 31; break;
    case 0x103:
      register_select_ = value;
      latch_ = value;
      break;
    // The low byte only waits here. The write to 105h carries out the whole register write, so the
    // low byte of a word must come first.
    case 0x104: data_low_ = value; break;
    case 0x105:
      latch_ = value;
      if (register_is_word(register_select_)) write_register(register_select_, uint16_t(value << 8 | data_low_), true);
      else write_register(register_select_, value, false);
      break;
    case 0x107: dram_[dram_address()] = value; break;
    default: break;
  }
}

void ultrasound::out16(uint16_t port, uint16_t value) {
  if (port - config_.port == 0x104) {
    // Takes effect at once and leaves the waiting low byte as it was.
    write_register(register_select_, value, true);
    return;
  }
  port_device::out16(port, value);
}

}  // namespace pc
