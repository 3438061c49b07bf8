// The sound cards as their drivers program them: the Sound Blaster's DSP,
// mixer and DMA, the UltraSound's GF1 registers, memory and timer, and what
// both give in the host's audio.
#include <atomic>
#include <cmath>
#include <numbers>
#include <vector>

#include "fixtures/audio_probe.h"
#include "platform/dos/memory.h"
#include "platform/dos/test_hooks.h"
#include "tests/platform/dos/guest_kit.h"
#include "tests/platform/dos/machine_fixture.h"

namespace {

using namespace dos_test;

// Programs the two sound cards through their ports and checks their interrupts, DMA counts,
// registers and the audio the host receives. A Sound Blaster guest resets the DSP, fills a buffer
// at 20000h, programs the DMA controller and only then starts output, while blaster_irq keeps it
// going. An UltraSound guest resets the GF1, loads its memory and sets up voice registers or a
// timer. The handlers count into card_irqs, and captured sound is measured after the run.
std::atomic<int> card_irqs{0};

// ---------------------------------------------------------------- Sound Blaster

// The DSP reset: true when it answered AAh; `reads` how many status reads it took.
bool dsp_reset(uint16_t port, int* reads = nullptr) {
  pc::out8(port + 6, 1);
  // The reads are a delay that holds the reset line up: at about a microsecond each they take some
  // 256 us.
  for (int i = 0; i < 256; ++i) pc::in8(port + 6);
  pc::out8(port + 6, 0);
  // Bit 7 of the status port rises when a byte is waiting. Where no answer comes the count gives
  // up at 65536.
  int n = 0;
  while (n < 65536 && !(pc::in8(port + 0x0E) & 0x80)) ++n;
  if (reads) *reads = n;
  return pc::in8(port + 0x0A) == 0xAA;
}

// The DSP takes a byte only while bit 7 of its write port is clear. The wait is bounded, so a DSP
// that stays busy gives false instead of a hang.
bool dsp_write(uint16_t port, uint8_t value) {
  for (int n = 0; n < 65536; ++n)
    if (!(pc::in8(port + 0x0C) & 0x80)) {
      pc::out8(port + 0x0C, value);
      return true;
    }
  return false;
}

// DMA buffers start on a 64 KB page: a DOS block placed at 20000h.
uint8_t* dma_buffer(uint32_t bytes) {
  // Applies to the next allocation, so it has to come directly before the call.
  dos::test::place_next_dos_block(0x2000);
  dos::regs r;
  r.eax = dos::dpmi::allocate_dos_memory;
  // Rounds up to whole paragraphs: 22222 bytes need 1389, which hold 22224.
  r.ebx = (bytes + 15) / 16;
  dos::int386(0x31, r);
  EXPECT_FALSE(r.carry());
  return dos::linear(0x20000, bytes);
}

void program_dma(int channel, uint32_t bytes, bool auto_init) {
  static const uint8_t pages[4] = {0x87, 0x83, 0x81, 0x82};
  // Bit 2 masks the channel, so that no transfer runs on a half-written address or count. The last
  // write takes the mask off again.
  pc::out8(0x0A, uint8_t(channel | 4));
  // Resets the controller's byte toggle; the address and count ports then take the low byte first
  // and the high byte second.
  pc::out8(0x0C, 0);
  // Both modes read memory for the card one byte at a time; 58h also reloads address and count at
  // the end. Channel 1 with reload gives 59h.
  pc::out8(0x0B, uint8_t((auto_init ? 0x58 : 0x48) | channel));
  pc::out8(uint16_t(2 * channel), 0x00);   // 20000h: address 0000h, page 2
  pc::out8(uint16_t(2 * channel), 0x00);
  // The controller counts one less than the length: 2048 bytes go in as 07FFh.
  pc::out8(uint16_t(2 * channel + 1), uint8_t(bytes - 1));
  pc::out8(uint16_t(2 * channel + 1), uint8_t((bytes - 1) >> 8));
  // The page supplies the address bits above 16. It does not advance with the transfer, which is
  // why a buffer has to stay inside one 64 KB page.
  pc::out8(pages[channel], 0x02);
  pc::out8(0x0A, uint8_t(channel));
}

// Reads what is left, less one. The low byte is read in a statement of its own, because the port
// gives the two halves in a fixed order.
uint16_t dma_count(int channel) {
  pc::out8(0x0C, 0);
  const uint8_t low = pc::in8(uint16_t(2 * channel + 1));
  return uint16_t(low | pc::in8(uint16_t(2 * channel + 1)) << 8);
}

struct sb_driver {
  pc::sb_model model;
  uint16_t port = 0x220;
  int irq = 5;
};

// Interrupt handlers receive nothing but registers, so blaster_irq finds the card's model, port
// and line here. with_blaster sets it before the run.
sb_driver driver;

void blaster_irq(dos::regs&) {
  ++card_irqs;
  // Reading the status port lowers the card's interrupt line; without it no further block end
  // would reach the controller.
  pc::in8(driver.port + 0x0E);
  // The first model has no repeating mode, so the handler starts every following block itself. FFh
  // and 07h make 07FFh, a fixed length of 2048 bytes.
  if (driver.model == pc::sb_model::sb1) {
    dsp_write(driver.port, 0x14);
    dsp_write(driver.port, 0xFF);
    dsp_write(driver.port, 0x07);
  } else if (driver.model != pc::sb_model::sb16) {
    dsp_write(driver.port, 0x91);
  }
  end_of_interrupt(driver.irq);
}

// The output sequences of the four models, at `rate` bytes a second with
// blocks of `block` bytes (the 16: frames a second, mono).
void start_output(const sb_driver& d, uint32_t rate, uint16_t block, bool stereo) {
  // Turns the speaker on.
  dsp_write(d.port, 0xD1);
  if (d.model == pc::sb_model::sb16) {
    dsp_write(d.port, 0x41);
    // The rate goes high byte first, while the block length below goes low byte first.
    dsp_write(d.port, uint8_t(rate >> 8));
    dsp_write(d.port, uint8_t(rate));
    dsp_write(d.port, 0xC6);
    dsp_write(d.port, stereo ? 0x20 : 0x00);
    dsp_write(d.port, uint8_t(block - 1));
    dsp_write(d.port, uint8_t((block - 1) >> 8));
    return;
  }
  if (d.model == pc::sb_model::pro) {
    pc::out8(d.port + 4, 0x00);
    pc::out8(d.port + 5, 0x00);
    pc::out8(d.port + 4, 0x0E);
    // Changes only what it must in mixer register 0Eh: the mask DDh clears bits 1 and 5, and bit 1
    // then selects stereo.
    const uint8_t v = pc::in8(d.port + 5);
    pc::out8(d.port + 5, uint8_t((v & 0xDD) | (stereo ? 2 : 0)));
  }
  dsp_write(d.port, 0x40);
  // The rate is given as 256 less the microseconds per byte: 22222 gives 256 - 45 = 211, and 43478
  // gives 256 - 23 = 233.
  dsp_write(d.port, uint8_t(256 - 1'000'000 / rate));
  if (d.model == pc::sb_model::sb1) {
    // On the first model the length follows the play command and output starts with it. On the
    // others 48h only sets the length, and 91h at the end starts the output.
    dsp_write(d.port, 0x14);
  } else {
    dsp_write(d.port, 0x48);
  }
  dsp_write(d.port, uint8_t(block - 1));
  dsp_write(d.port, uint8_t((block - 1) >> 8));
  if (d.model != pc::sb_model::sb1) dsp_write(d.port, 0x91);
}

// Idle returns at interrupts, so the wait can run over by the time to the next one, up to 55 ms
// with just the BIOS tick. It also needs some interrupt still to come, or the machine halts.
void wait_ms(uint32_t ms) {
  const uint64_t until = dos::test::now_ns() + uint64_t(ms) * 1'000'000;
  while (dos::test::now_ns() < until) dos::idle();
}

class Sound : public machine_test {
 protected:
  void SetUp() override {
    machine_test::SetUp();
    card_irqs = 0;
  }
  void with_blaster(pc::sb_model model) {
    pc::sb_config c;
    c.model = model;
    config.board.sound_blaster = c;
    // Leaves port and line at their defaults, 220h and IRQ 5.
    driver = {model};
  }
};

TEST_F(Sound, TheDspResetsWhereACardIs) {
  with_blaster(pc::sb_model::sb16);
  EXPECT_EQ(run([] {
              int reads = 0;
              EXPECT_TRUE(dsp_reset(0x220, &reads));
              EXPECT_NEAR(reads, 100, 5);   // about 100 us after the reset ends
              // The card sits at 220h, so nothing answers at 240h.
              EXPECT_FALSE(dsp_reset(0x240));
              // A DSP held busy takes no command.
              dos::test::hold_dsp_busy(true);
              // Polls the busy bit 65536 times before it gives up.
              EXPECT_FALSE(dsp_write(0x220, 0xD1));
              dos::test::hold_dsp_busy(false);
              EXPECT_TRUE(dsp_write(0x220, 0xD1));
              return 0;
            }),
            0);
  config.board.sound_blaster.reset();
  EXPECT_EQ(run([] {
              EXPECT_FALSE(dsp_reset(0x220));
              EXPECT_EQ(pc::in8(0x22E), 0xFF);   // nothing answers
              return 0;
            }),
            0);
}

TEST_F(Sound, EachModelsOutputRaisesItsIrqAtTheBlockEnds) {
  for (pc::sb_model model : {pc::sb_model::sb1, pc::sb_model::sb2, pc::sb_model::pro, pc::sb_model::sb16}) {
    with_blaster(model);
    card_irqs = 0;
    EXPECT_EQ(run([] {
                set_vector(0x0D, blaster_irq);
                // Clears the mask bit of IRQ 5, whose vector is 0Dh, and leaves the other lines as
                // they were.
                pc::out8(0x21, pc::in8(0x21) & ~0x20);
                EXPECT_TRUE(dsp_reset(0x220));
                uint8_t* buffer = dma_buffer(2048);
                // 80h is silence in unsigned 8-bit samples.
                std::fill(buffer, buffer + 2048, 0x80);
                program_dma(1, 2048, true);
                // A block takes 2048 / 22222 s, about 92 ms, so ten of them end within the second.
                start_output(driver, 22222, 2048, false);
                wait_ms(1000);
                return 0;
              }),
              0);
    // 2048-byte blocks at 22222 bytes (or, for the 16, 22222 frames) a second.
    EXPECT_NEAR(card_irqs, 10, 1) << int(model);
    host::headless::reset();
  }
}

TEST_F(Sound, ABlasterWhoseInterruptIsNeverAcknowledgedCannotWakeAnIdleGuest) {
  with_blaster(pc::sb_model::sb16);
  const auto [code, said] = run_and_tell([] {
    // The handler ends the interrupt at the controller but never reads +0Eh:
    // the card's line stays up, so no later block end reaches the controller.
    set_vector(0x0D, +[](dos::regs&) {
      ++card_irqs;
      end_of_interrupt(5);
    });
    pc::out8(0x43, 0x36);   // no timer ticks
    // Masks every line of the first controller except IRQ 5. With the timer stopped as well, the
    // card is the one thing left that could wake the guest.
    pc::out8(0x21, uint8_t(~0x20));
    dsp_reset(0x220);
    dma_buffer(2048);
    program_dma(1, 2048, true);
    start_output(driver, 22050, 2048, false);
    while (card_irqs == 0) dos::idle();
    // The first block end has been counted by now. Further blocks do end, but the line is still up
    // and gives no new edge, so this wait halts the machine.
    dos::idle();
    ADD_FAILURE() << "idle returned";
    return 0;
  });
  EXPECT_EQ(card_irqs, 1);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(said, "machine halted: waiting for an interrupt that cannot come\n");
}

TEST_F(Sound, TheBlasterOfAModelLacksTheLaterCommands) {
  with_blaster(pc::sb_model::sb1);
  EXPECT_EQ(run([] {
              set_vector(0x0D, +[](dos::regs&) {
                ++card_irqs;
                end_of_interrupt(5);
              });
              pc::out8(0x21, pc::in8(0x21) & ~0x20);
              dsp_reset(0x220);
              dma_buffer(2048);
              program_dma(1, 2048, true);
              // 48h and 91h are the DSP 2's: nothing plays on a DSP 1.
              dsp_write(0x220, 0x40);
              // The constant for 22222 bytes a second; 300 ms would be enough for three blocks of
              // 2048 bytes.
              dsp_write(0x220, 211);
              dsp_write(0x220, 0x48);
              dsp_write(0x220, 0xFF);
              dsp_write(0x220, 0x07);
              dsp_write(0x220, 0x91);
              wait_ms(300);
              EXPECT_EQ(card_irqs, 0);
              // Still the starting value, 2048 - 1: not one byte was fetched.
              EXPECT_EQ(dma_count(1), 2047);
              return 0;
            }),
            0);
}

TEST_F(Sound, DmaCountsDownWrapsAndASingleTransferStops) {
  with_blaster(pc::sb_model::sb16);
  EXPECT_EQ(run([] {
              set_vector(0x0D, blaster_irq);
              pc::out8(0x21, pc::in8(0x21) & ~0x20);
              dsp_reset(0x220);
              dma_buffer(2048);
              program_dma(1, 2048, true);
              // A DSP block of 65535 lasts about three seconds, so no interrupt falls into the
              // readings, while the 2048-byte DMA buffer goes round on its own.
              start_output(driver, 22050, 0xFFFF, false);
              std::vector<uint16_t> counts;
              for (int i = 0; i < 12; ++i) {
                dos::rm_regs wait;
                // The BIOS wait counts microseconds, which keeps the readings evenly spaced;
                // wait_ms would stretch to the next tick.
                wait.set_ah(0x86);
                wait.set_dx(10000);   // 10 ms: 220 bytes
                real_mode_int(0x15, wait);
                counts.push_back(dma_count(1));
              }
              int wraps = 0;
              for (size_t i = 1; i < counts.size(); ++i) {
                // The count runs down and jumps back up at the end of the buffer. Adding 2048
                // before the remainder handles that: from 100 to 1928 is 100 - 1928 + 2048 = 220.
                const int step = (int(counts[i - 1]) - int(counts[i]) + 2048) % 2048;
                EXPECT_NEAR(step, 220, 2) << i;
                wraps += counts[i] > counts[i - 1];
              }
              // Eleven steps of 220 bytes make 2420, more than the buffer holds, so the count must
              // have jumped back at least once.
              EXPECT_GE(wraps, 1);
              // One single-cycle block of 1000 bytes, and then nothing.
              dsp_reset(0x220);
              card_irqs = 0;
              // At 22222 bytes a second 1000 bytes last 45 ms, so the 300 ms wait would show any
              // block that wrongly followed.
              program_dma(1, 1000, false);
              dsp_write(0x220, 0x40);
              dsp_write(0x220, 211);
              dsp_write(0x220, 0x14);
              dsp_write(0x220, uint8_t(999));
              dsp_write(0x220, uint8_t(999 >> 8));
              wait_ms(300);
              EXPECT_EQ(card_irqs, 1);
              // Without a reload the count steps past zero and stays at FFFFh.
              EXPECT_EQ(dma_count(1), 0xFFFF);
              EXPECT_EQ(pc::in8(0x08) & 0x02, 0x02);   // channel 1 reached its terminal count
              return 0;
            }),
            0);
}

// A second of a 440 Hz wave, unsigned 8-bit, `channels` interleaved with the
// wave on the last one and silence on the other.
std::vector<uint8_t> tone(uint32_t frames_a_second, int channels) {
  // A full second holds exactly 440 waves, so the buffer joins without a click when the DMA starts
  // it again. The samples swing by 100 around 128.
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < frames_a_second; ++i)
    for (int c = 0; c < channels; ++c)
      out.push_back(c == channels - 1
                        ? uint8_t(128 + 100 * std::sin(2 * std::numbers::pi * 440.0 * i / frames_a_second))
                        : 0x80);
  return out;
}

TEST_F(Sound, AToneInTheDmaBufferIsHeardAtItsPitchOnEachModel) {
  struct {
    pc::sb_model model;
    bool stereo;
  } cases[] = {{pc::sb_model::sb1, false}, {pc::sb_model::sb2, false}, {pc::sb_model::pro, true},
               {pc::sb_model::sb16, false}, {pc::sb_model::sb16, true}};
  for (const auto& c : cases) {
    with_blaster(c.model);
    // The rate each gets: 22222 bytes (the Pro's stereo: 43478 bytes,
    // 21739 frames), the 16 22050 frames.
    const uint32_t frames = c.model == pc::sb_model::sb16 ? 22050 : c.stereo ? 21739 : 22222;
    const std::vector<uint8_t> wave = tone(frames, c.stereo ? 2 : 1);
    std::vector<uint8_t> captured;
    EXPECT_EQ(run([&] {
                set_vector(0x0D, blaster_irq);
                pc::out8(0x21, pc::in8(0x21) & ~0x20);
                dsp_reset(0x220);
                uint8_t* buffer = dma_buffer(uint32_t(wave.size()));
                std::copy(wave.begin(), wave.end(), buffer);
                program_dma(1, uint32_t(wave.size()), true);
                // For the Pro the rate counts the bytes of both channels, twice its frames; the 16
                // is given frames.
                const uint32_t rate = c.model == pc::sb_model::sb16 ? 22050 : c.stereo ? 43478 : 22222;
                // A block this long does not end within the 1200 ms, so the interrupt handler
                // never disturbs the tone. The repeat after one second comes from the DMA alone.
                start_output(driver, rate, 0xFFFF, c.stereo);
                wait_ms(1200);
                captured = host::headless::audio_captured();
                return 0;
              }),
              0);
    const std::vector<float> left = fixtures::audio_channel(captured, 2, 0);
    const std::vector<float> right = fixtures::audio_channel(captured, 2, 1);
    // Leaves out the first fifth of a second, 8820 samples, where the output is still starting up.
    const size_t skip = 44100 / 5;
    EXPECT_NEAR(fixtures::dominant_hz(right, 44100, skip), 440.0, 3.0) << int(c.model);
    if (c.stereo) {
      // tone() puts the wave on the last channel, so the left one must stay quiet; sound there
      // would mean swapped or mixed channels.
      EXPECT_LT(fixtures::audio_rms(left, skip), 0.01) << int(c.model);
      EXPECT_GT(fixtures::audio_rms(right, skip), 0.3) << int(c.model);
    } else {
      EXPECT_NEAR(fixtures::audio_rms(left, skip), fixtures::audio_rms(right, skip), 0.01) << int(c.model);
    }
    host::headless::reset();
  }
}

// ---------------------------------------------------------------- UltraSound

constexpr uint16_t gus = 0x240;

// Selects the register that the data ports then reach, so every access starts with it. Bytes go
// through the upper data port, 345h, and words through 344h.
void gf1_select(uint8_t reg) { pc::out8(gus + 0x103, reg); }
void gf1_byte(uint8_t reg, uint8_t v) {
  gf1_select(reg);
  pc::out8(gus + 0x105, v);
}
void gf1_word(uint8_t reg, uint16_t v) {
  gf1_select(reg);
  pc::out16(gus + 0x104, v);
}
uint8_t gf1_read_byte(uint8_t reg) {
  gf1_select(reg);
  return pc::in8(gus + 0x105);
}
uint16_t gf1_read_word(uint8_t reg) {
  gf1_select(reg);
  return pc::in16(gus + 0x104);
}
// The voice registers act on the voice chosen last.
void gf1_voice(int v) { pc::out8(gus + 0x102, uint8_t(v)); }

void dram_poke(uint32_t address, uint8_t v) {
  // The memory address is set in two parts, 16 bits and the rest: 12345h goes in as 2345h and 01h.
  // The byte itself passes through port 347h.
  gf1_word(0x43, uint16_t(address));
  gf1_byte(0x44, uint8_t(address >> 16));
  pc::out8(gus + 0x107, v);
}
uint8_t dram_peek(uint32_t address) {
  gf1_word(0x43, uint16_t(address));
  gf1_byte(0x44, uint8_t(address >> 16));
  return pc::in8(gus + 0x107);
}

bool gus_present() {
  // Writing 0 resets the GF1 and 1 lets it run again. The other tests call this function for the
  // reset and ignore its answer.
  gf1_byte(0x4C, 0);
  gf1_byte(0x4C, 1);
  gf1_select(0x0E);
  pc::out8(gus + 0x105, 0xCE);
  return pc::in8(gus + 0x103) == 0xCE;
}

// The card's memory measured as its driver does: 1 KB steps until a write
// fails to read back or shows at address 0.
uint32_t gus_memory() {
  dram_poke(0, 0xAA);
  if (dram_peek(0) != 0xAA) return 0;
  // Address 0 must hold something other than AAh before the loop, or a wrapped write could not be
  // told apart.
  dram_poke(0, 0);
  for (uint32_t k = 1; k < 1024; ++k) {
    // With 256 KB fitted the write at k = 256 lands on address 0, which then reads AAh, and the
    // result is 262144. A full megabyte shows no wrap, and the loop runs out.
    dram_poke(k * 1024, 0xAA);
    if (dram_peek(k * 1024) != 0xAA || dram_peek(0) != 0) return k * 1024;
  }
  return 1024 * 1024;
}

void gus_irq(dos::regs&) {
  // Repeats until the status is empty, so that the card's line is down when the interrupt ends and
  // the next event makes a new edge.
  for (uint8_t s; (s = pc::in8(gus + 6)) != 0;)
    if (s & 0x08) {
      // Switching timer 2's interrupt off clears its request, and switching it on again arms the
      // next one.
      gf1_byte(0x45, 0x00);
      gf1_byte(0x45, 0x08);
      ++card_irqs;
    }
  end_of_interrupt(11);
}

// An address is spread over a register pair, its upper bits in the first and the lowest seven at
// the top of the second. 4351 gives 33 and FE00h, and 4096 gives 32 and 0.
void set_address(uint8_t high, uint32_t address) {
  gf1_word(high, uint16_t(address >> 7));
  gf1_word(uint8_t(high + 1), uint16_t(address << 9));
}

// A looping 256-sample sine at 4096 on voice 0, `voices` active, at `hz`.
void play_sine(int voices, double hz, uint8_t pan) {
  // The GF1 plays signed samples, unlike the Blaster's unsigned ones.
  for (int i = 0; i < 256; ++i) dram_poke(4096 + uint32_t(i), uint8_t(int8_t(100 * std::sin(2 * std::numbers::pi * i / 256))));
  // The register takes the number of voices less one, with the top two bits set: 14 gives CDh.
  gf1_byte(0x0E, uint8_t((voices - 1) | 0xC0));
  // The card mixes more slowly the more voices are active. The table starts at 14 voices, so the
  // count has to be from 14 to 32.
  static const int rates[] = {44100, 41160, 38587, 36317, 34300, 32494, 30870, 29400, 28063, 26843,
                              25725, 24696, 23746, 22866, 22050, 21289, 20580, 19916, 19293};
  const double rate = rates[voices - 14];
  gf1_voice(0);
  // Stops the voice while its addresses change; the write of 08h near the end starts it with
  // looping on.
  gf1_byte(0x00, 0x03);
  set_address(0x02, 4096);
  set_address(0x04, 4096 + 255);
  set_address(0x0A, 4096);
  // The step per frame in 1/512 samples, moved up one bit. At 440 Hz and 14 voices 440 * 256 /
  // 44100 is 2.554 samples, which gives 1308 and a register value of 2616.
  gf1_word(0x01, uint16_t(std::lround(hz * 256 / rate * 512) * 2));
  gf1_byte(0x0C, pan);
  gf1_word(0x09, 0xF000);
  gf1_byte(0x0D, 0x03);
  gf1_byte(0x00, 0x08);
  // Keeps the GF1 running and turns on its output and its interrupts.
  gf1_byte(0x4C, 0x07);
  pc::out8(gus, 0x01);   // output on
}

using UltraSound = Sound;

TEST_F(UltraSound, ThePresenceCheckFindsTheCardAndOnlyIt) {
  config.board.ultrasound = pc::gus_config{};
  EXPECT_EQ(run([] { return gus_present() ? 0 : 2; }), 0);
  config.board.ultrasound.reset();
  // The exit codes are swapped here: finding a card that is not fitted is the failure.
  EXPECT_EQ(run([] { return gus_present() ? 2 : 0; }), 0);
}

TEST_F(UltraSound, ItsMemoryWrapsAtItsSize) {
  for (uint32_t kb : {256u, 512u, 1024u}) {
    pc::gus_config c;
    c.memory_kb = kb;
    config.board.ultrasound = c;
    uint32_t measured = 0;
    EXPECT_EQ(run([&] {
                // Takes the GF1 out of reset before its memory is used.
                gus_present();
                measured = gus_memory();
                return 0;
              }),
              0);
    EXPECT_EQ(measured, kb * 1024);
    host::headless::reset();
  }
}

TEST_F(UltraSound, Timer2RaisesTheCardsIrqAtItsRate) {
  config.board.ultrasound = pc::gus_config{};
  EXPECT_EQ(run([] {
              set_vector(0x73, gus_irq);
              pc::out8(0xA1, pc::in8(0xA1) & ~0x08);
              pc::out8(0x21, pc::in8(0x21) & ~0x04);
              gus_present();
              gf1_byte(0x4C, 0x07);
              // Tempo 125: 256 - (2,000,000 / 125 >> 8) = 194, 62 units of 320 us.
              gf1_byte(0x47, 194);
              // Allows the timer's interrupt; the two port writes after it start timer 2 itself.
              gf1_byte(0x45, 0x08);
              pc::out8(gus + 8, 0x04);
              pc::out8(gus + 9, 0x02);
              wait_ms(2000);
              return 0;
            }),
            0);
  // 62 units of 320 us are 19.84 ms, so about 100.8 interrupts fit into the two seconds.
  EXPECT_NEAR(card_irqs, 2000 / 19.84, 1.5);
}

TEST_F(UltraSound, AVoiceLoopsAtThePitchItsFrequencyGives) {
  // The lowest and highest counts mix at 44100 and 19293 frames a second. The pitch comes out the
  // same only if the card really slows down with its voices.
  for (int voices : {14, 32}) {
    config.board.ultrasound = pc::gus_config{};
    std::vector<uint8_t> captured;
    EXPECT_EQ(run([&] {
                gus_present();
                play_sine(voices, 440.0, 7);
                wait_ms(700);
                captured = host::headless::audio_captured();
                return 0;
              }),
              0);
    const std::vector<float> left = fixtures::audio_channel(captured, 2, 0);
    EXPECT_NEAR(fixtures::dominant_hz(left, 44100, 44100 / 5), 440.0, 3.0) << voices << " voices";
    EXPECT_GT(fixtures::audio_rms(left, 44100 / 5), 0.05);
    host::headless::reset();
  }
}

TEST_F(UltraSound, PanPutsAVoiceOnOneSide) {
  // The ends of the pan range, 0 for the left and 15 for the right; the other tests use 7, near
  // the middle.
  for (uint8_t pan : {uint8_t(0), uint8_t(15)}) {
    config.board.ultrasound = pc::gus_config{};
    std::vector<uint8_t> captured;
    EXPECT_EQ(run([&] {
                gus_present();
                play_sine(14, 300.0, pan);
                wait_ms(500);
                captured = host::headless::audio_captured();
                return 0;
              }),
              0);
    const double left = fixtures::audio_rms(fixtures::audio_channel(captured, 2, 0), 44100 / 5);
    const double right = fixtures::audio_rms(fixtures::audio_channel(captured, 2, 1), 44100 / 5);
    if (pan == 0) {
      EXPECT_GT(left, 0.05);
      EXPECT_LT(right, 0.001);
    } else {
      EXPECT_GT(right, 0.05);
      EXPECT_LT(left, 0.001);
    }
    host::headless::reset();
  }
}

TEST_F(UltraSound, AVolumeRampStopsAtItsEnd) {
  config.board.ultrasound = pc::gus_config{};
  EXPECT_EQ(run([] {
              gus_present();
              play_sine(14, 440.0, 7);
              gf1_voice(0);
              // Sets the current volume to the ramp's start. The ramp's bounds hold just the upper
              // eight bits, 04h and E0h.
              gf1_word(0x09, 0x0400);
              gf1_byte(0x06, 0x3F);   // 63 volume steps a frame
              gf1_byte(0x07, 0x04);
              gf1_byte(0x08, 0xE0);
              // Clears the stop bits, and the ramp begins to climb.
              gf1_byte(0x0D, 0x00);
              // Registers are read back at their number plus 80h, and bit 0 says that the ramp has
              // stopped. This has to be read at once, before the ramp's 1.3 ms are over.
              EXPECT_EQ(gf1_read_byte(0x8D) & 0x01, 0);
              // (E00h - 040h) / 63 frames at 44.1 kHz: about 1.3 ms.
              wait_ms(60);
              EXPECT_EQ(gf1_read_byte(0x8D) & 0x01, 0x01);
              // The volume must rest at the upper bound, neither past it nor back at the start.
              EXPECT_EQ(gf1_read_word(0x89) >> 8, 0xE0);
              return 0;
            }),
            0);
}

}  // namespace
