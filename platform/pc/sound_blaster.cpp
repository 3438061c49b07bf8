/*
 * Runs the sound card's DSP: it takes commands from the guest, fetches samples by DMA as machine
 * time passes and pushes them to a mixer channel. command_byte gathers a command and its
 * arguments, and run_command sets the rate or speaker or starts a block. advance works out the
 * bytes due, play fetches them, and block_end raises the IRQ. Byte times are counted from an epoch
 * at the current rate, so a change of rate or channel count needs new_epoch; otherwise bytes
 * already played would be timed again at the new rate.
 */
#include "platform/pc/sound_blaster.h"

#include <algorithm>

namespace pc {

namespace {

constexpr uint8_t pro_stereo_bit = 0x02;   // mixer register 0Eh
constexpr uint8_t sb16_stereo = 0x20, sb16_signed = 0x10;   // C6h's mode byte

int argument_count(uint8_t command) {
  switch (command) {
    case 0x40: return 1;
    case 0x41: case 0x14: case 0x48: return 2;
    case 0xC6: return 3;
    default: return 0;
  }
}

}  // namespace

sound_blaster::sound_blaster(const sb_config& config, bus& b, pic& p, dma& d, mixer& m, const clock& c)
    : config_(config), pic_(p), dma_(d), channel_(m.add_channel()), clock_(c) {
  const bool has_mixer = config.model >= sb_model::pro;
  // The DSP's range is +06h to +0Fh; the mixer's pair, +04h and +05h, is claimed only from the Pro
  // model up.
  dsp_ = b.attach(uint16_t(config.port + 6), 10, *this);
  if (has_mixer) mixer_ports_ = b.attach(uint16_t(config.port + 4), 2, *this);
  new_epoch(clock_.ns);
}

bool sound_blaster::has_command(uint8_t command) const {
  switch (command) {
    case 0xD1: case 0xD3: case 0x40: case 0x14: return true;
    case 0x48: case 0x91: return config_.model >= sb_model::sb2;
    case 0x41: case 0xC6: return config_.model == sb_model::sb16;
    default: return false;
  }
}

// The time constant gives bytes, not frames, a second: 211 makes 1000000 / 45 = 22222, which in
// stereo is 11111 frames. Command 41h gives frames, so it is multiplied by the channels.
uint32_t sound_blaster::byte_rate() const {
  if (rate_from_41_) return uint32_t(std::max<uint16_t>(output_rate_, 1)) * uint32_t(channels());
  return 1'000'000u / (256u - time_constant_);
}

int sound_blaster::channels() const {
  if (config_.model == sb_model::pro) return (mixer_regs_[0x0E] & pro_stereo_bit) ? 2 : 1;
  if (config_.model == sb_model::sb16 && playing_) return stereo16_ ? 2 : 1;
  return 1;
}

void sound_blaster::new_epoch(uint64_t at) {
  epoch_ = at;
  epoch_bytes_ = 0;
  // Half a stereo frame left from before would swap left and right in what follows.
  odd_byte_ = false;
  channel_.set_format(int(byte_rate() / uint32_t(channels())), {channels(), 8});
}

uint64_t sound_blaster::next_event() const {
  // While the DMA channel is not ready the block makes no progress, so its end cannot be
  // predicted.
  if (!playing_ || !dma_.ready(config_.dma)) return never;
  return epoch_ + ns_for_cycles(epoch_bytes_ + (block_length_ - block_done_), byte_rate());
}

void sound_blaster::play(uint64_t bytes) {
  buffer_.resize(size_t(bytes));
  size_t got = 0;
  if (playing_) {
    bool ended = false;
    while (got < bytes && dma_.ready(config_.dma))
      got += dma_.read(config_.dma, buffer_.data() + got, size_t(bytes) - got, ended);
    // Only bytes the DMA delivered count towards the block, so a stalled channel delays the
    // interrupt while silence fills the gap.
    block_done_ += uint32_t(got);
  }
  // Bytes the DMA did not give (or an idle DSP) are silence; so is all of
  // it while the speaker is off.
  for (size_t i = 0; i < buffer_.size(); ++i) {
    // 80h is the middle of the unsigned range. Flipping the top bit moves signed samples there:
    // F0h, or -16, becomes 70h.
    if (i >= got || !speaker_) buffer_[i] = 0x80;
    else if (signed16_) buffer_[i] ^= 0x80;
  }
  if (channels() == 1) {
    channel_.push(buffer_.data(), buffer_.size());
    return;
  }
  for (uint8_t b : buffer_) {
    // A call may end between left and right, so the first half is kept for the next one.
    if (!odd_byte_) {
      first_half_ = b;
    } else {
      const uint8_t frame[2] = {first_half_, b};
      channel_.push(frame, 1);
    }
    odd_byte_ = !odd_byte_;
  }
}

void sound_blaster::block_end(uint64_t at) {
  // The interrupt line stays up until +0Eh is read: a block that ends
  // before that makes no new edge for the controller.
  if (!irq_pending_) pic_.raise(config_.irq);
  irq_pending_ = true;
  if (auto_init_) block_done_ = 0;
  else stop(at);
}

void sound_blaster::advance(uint64_t ns) {
  while (ns > epoch_) {
    // If 300 bytes are due and 100 remain in the block, the first pass plays 100 and ends the
    // block at its exact time, and the next handles what is due after it.
    const uint64_t due = cycles_in(ns - epoch_, byte_rate()) - epoch_bytes_;
    if (due == 0) return;
    const uint64_t n = playing_ ? std::min<uint64_t>(due, block_length_ - block_done_) : due;
    play(n);
    epoch_bytes_ += n;
    if (playing_ && block_done_ == block_length_) block_end(epoch_ + ns_for_cycles(epoch_bytes_, byte_rate()));
    else if (n == due) return;
  }
}

void sound_blaster::start(uint32_t length, bool auto_init, bool high_speed) {
  playing_ = true;
  auto_init_ = auto_init;
  high_speed_ = high_speed;
  block_length_ = length;
  block_done_ = 0;
  new_epoch(clock_.ns);
}

void sound_blaster::stop(uint64_t at) {
  const bool was_stereo = channels() == 2;
  playing_ = high_speed_ = false;
  // The SB16 counts as mono when idle, so the end of a stereo block changes the format. The epoch
  // starts at the block's end, not at the present clock, so the time since then is still filled.
  if (was_stereo != (channels() == 2)) new_epoch(at);
}

void sound_blaster::run_command() {
  switch (command_) {
    case 0xD1: speaker_ = true; break;
    case 0xD3: speaker_ = false; break;
    case 0x40:
      time_constant_ = args_[0];
      rate_from_41_ = false;
      new_epoch(clock_.ns);
      break;
    case 0x41:
      // The rate comes high byte first, unlike the lengths of the other commands.
      output_rate_ = uint16_t(args_[0] << 8 | args_[1]);
      rate_from_41_ = true;
      new_epoch(clock_.ns);
      break;
    case 0x14:
      stereo16_ = signed16_ = false;
      // Lengths are sent less one: bytes FFh, 07h mean 2048.
      start(uint32_t(args_[0] | args_[1] << 8) + 1, false, false);
      break;
    case 0x48: block_size_ = uint16_t(args_[0] | args_[1] << 8); break;
    case 0x91:
      stereo16_ = signed16_ = false;
      start(uint32_t(block_size_) + 1, false, true);
      break;
    case 0xC6:
      stereo16_ = args_[0] & sb16_stereo;
      signed16_ = args_[0] & sb16_signed;
      start(uint32_t(args_[1] | args_[2] << 8) + 1, true, false);
      break;
    default: break;
  }
  // With no arguments wanted, the next byte is taken as a new command.
  command_ = 0;
  have_ = want_ = 0;
}

void sound_blaster::command_byte(uint8_t value) {
  busy_until_ = clock_.ns + write_busy_ns;
  if (resetting_) return;
  // Arguments are taken before the command test, so a value that is also a command code is stored
  // as data.
  if (have_ < want_) {
    args_[have_++] = value;
    if (have_ == want_) run_command();
    return;
  }
  // A high-speed transfer takes no commands until it ends.
  if ((high_speed_ && playing_) || !has_command(value)) return;
  command_ = value;
  have_ = 0;
  want_ = argument_count(value);
  if (want_ == 0) run_command();
}

bool sound_blaster::timed(uint16_t port) const {
  const uint16_t offset = uint16_t(port - config_.port);
  return offset == 0x0A || offset == 0x0C || offset == 0x0E;
}

uint8_t sound_blaster::in8(uint16_t port) {
  const bool readable = clock_.ns >= data_at_;
  switch (port - config_.port) {
    case 0x04: return mixer_index_;
    case 0x05: return mixer_regs_[mixer_index_];
    case 0x0A:
      // Reading the byte withdraws the ready flag seen at +0Eh, but data_ keeps its value for
      // later reads.
      if (readable) data_at_ = never;
      return data_;
    case 0x0C: return held_busy_ || clock_.ns < busy_until_ ? 0xFF : 0x7F;
    case 0x0E:
      // Reading the status acknowledges the interrupt, so the next block end can raise a new one.
      irq_pending_ = false;
      return readable ? 0xFF : 0x7F;
    default: return 0xFF;
  }
}

void sound_blaster::out8(uint16_t port, uint8_t value) {
  switch (port - config_.port) {
    case 0x04: mixer_index_ = value; break;
    case 0x05:
      if (mixer_index_ == 0x00) {
        std::fill(std::begin(mixer_regs_), std::end(mixer_regs_), uint8_t(0));
      } else {
        mixer_regs_[mixer_index_] = value;
      }
      // On the Pro, register 0Eh holds the stereo bit, and register 0 clears it with the others,
      // so either write may change the channel count.
      if (config_.model == sb_model::pro && (mixer_index_ == 0x0E || mixer_index_ == 0x00)) new_epoch(clock_.ns);
      break;
    case 0x06:
      // Reset takes two writes: a 1 halts the DSP, and the 0 after it makes AAh readable once
      // reset_ns has passed. A 0 without a 1 before it does nothing.
      if (value & 1) {
        resetting_ = true;
        playing_ = high_speed_ = false;
        command_ = 0;
        have_ = want_ = 0;
        data_at_ = never;
      } else if (resetting_) {
        resetting_ = false;
        speaker_ = false;
        irq_pending_ = false;
        data_ = 0xAA;
        data_at_ = clock_.ns + reset_ns;
        new_epoch(clock_.ns);
      }
      break;
    case 0x0C: command_byte(value); break;
    default: break;
  }
}

}  // namespace pc
