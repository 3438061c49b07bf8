// The headless machine in lockstep: one script, run twice, gives the same
// frames and the same sound.
#include <cmath>
#include <numbers>
#include <vector>

#include "fixtures/audio_probe.h"
#include "platform/dos/memory.h"
#include "platform/dos/test_hooks.h"
#include "platform/host/keymap.h"
#include "tests/platform/dos/guest_kit.h"
#include "tests/platform/dos/machine_fixture.h"

namespace {

using namespace dos_test;

// Global because the interrupt handler is a plain function and cannot capture. It also picks the
// row of the next line, so it must start from 0 in each run.
int keys_drawn = 0;

// Each key press draws a line of its scan code's colour.
void draw_key(dos::regs&) {
  // Reading port 60h takes the scan code. Setting and then restoring the top bit of port 61h
  // acknowledges it to the keyboard.
  const uint8_t code = pc::in8(0x60);
  const uint8_t control = pc::in8(0x61);
  pc::out8(0x61, uint8_t(control | 0x80));
  pc::out8(0x61, control);
  // The top bit marks a release, which draws nothing, so six presses and releases count as 6.
  if (!(code & 0x80)) {
    uint8_t* screen = dos::linear(0xA0000, 64000);
    // Lines are seven rows apart: the six keys land on rows 0, 7, 14, 21, 28 and 35. The remainder
    // keeps the row inside the 200 of the screen.
    for (int x = 0; x < 320; ++x) screen[(keys_drawn * 7 % 200) * 320 + x] = code;
    ++keys_drawn;
  }
  // Without this the interrupt controller would hold back further keyboard interrupts.
  end_of_interrupt(1);
}

// What one run leaves behind for comparison, copied out while its machine is still running.
struct run_record {
  std::vector<uint64_t> hashes;
  std::vector<uint8_t> audio;
  int keys = 0;
};

// The guest: mode 13h, its own keyboard handler, the Sound Blaster 16 and
// the UltraSound each playing, for 1.5 seconds.
run_record play_script() {
  // Queued before the guest starts, so both runs get the same keys at the same times. The last
  // release is at 150'000 + 5 * 170'000 = 1'000'000.
  for (int i = 0; i < 6; ++i) {
    host::headless::script_key(100'000 + 170'000 * uint64_t(i), uint8_t('A' + i), true);
    host::headless::script_key(150'000 + 170'000 * uint64_t(i), uint8_t('A' + i), false);
  }
  run_record record;
  keys_drawn = 0;
  dos::machine_config c;
  c.view = dos::machine_config::text_view::none;
  EXPECT_EQ(run_guest(c,
                      [&] {
                        dos::rm_regs mode;
                        mode.set_ax(0x0013);
                        real_mode_int(0x10, mode);
                        set_vector(0x09, draw_key);
                        // The Blaster: a ramp in 4 KB of DMA memory, auto-initialised.
                        dos::test::place_next_dos_block(0x2000);
                        // 256 paragraphs of 16 bytes are 4096 bytes. The block was told to lie at
                        // segment 2000h, which is linear 20000h, so the address is used below
                        // without reading it from the answer.
                        dos::regs r;
                        r.eax = dos::dpmi::allocate_dos_memory;
                        r.ebx = 256;
                        dos::int386(0x31, r);
                        uint8_t* buffer = dos::linear(0x20000, 4096);
                        // The ramp wraps every 256 values, and 4096 * 3 is a whole multiple of
                        // 256, so it runs on evenly where the buffer repeats.
                        for (int i = 0; i < 4096; ++i) buffer[i] = uint8_t(i * 3);
                        // The DMA channel is masked while it is set up and opened last. Page 2
                        // with address 0 is linear 20000h, and the count 0FFFh is one less than
                        // the 4096 bytes. Address and count go in low byte first through 8-bit
                        // ports, so the byte flip-flop is cleared beforehand.
                        pc::out8(0x0A, 5);
                        pc::out8(0x0C, 0);
                        pc::out8(0x0B, 0x59);
                        pc::out8(0x02, 0);
                        pc::out8(0x02, 0);
                        pc::out8(0x03, 0xFF);
                        pc::out8(0x03, 0x0F);
                        pc::out8(0x83, 2);
                        pc::out8(0x0A, 1);
                        pc::out8(0x226, 1);
                        pc::out8(0x226, 0);
                        for (uint8_t b : {0xD1, 0x41, 0x56, 0x22, 0xC6, 0x00, 0xFF, 0xFF}) {
                          // The top bit means the Blaster is still busy; a byte written then could
                          // be lost.
                          while (pc::in8(0x22C) & 0x80) {
                          }
                          pc::out8(0x22C, b);
                        }
                        // The UltraSound: one voice looping a square wave.
                        for (int i = 0; i < 64; ++i) {
                          // The address in the card's memory is set before each byte is stored.
                          // The first 32 bytes are 96 and the other 32 are -96 as signed samples.
                          pc::out8(0x343, 0x43);
                          pc::out16(0x344, uint16_t(i));
                          pc::out8(0x343, 0x44);
                          pc::out8(0x345, 0);
                          pc::out8(0x347, i < 32 ? 0x60 : 0xA0);
                        }
                        // Both helpers select a register first; a 16-bit value then goes to port
                        // 344h, an 8-bit one to 345h.
                        auto reg = [](uint8_t n, uint16_t v) {
                          pc::out8(0x343, n);
                          pc::out16(0x344, v);
                        };
                        auto byte = [](uint8_t n, uint8_t v) {
                          pc::out8(0x343, n);
                          pc::out8(0x345, v);
                        };
                        byte(0x4C, 0x07);
                        pc::out8(0x240, 0x01);
                        pc::out8(0x342, 0);
                        reg(0x02, 0);
                        reg(0x03, 0);
                        reg(0x04, 0);
                        // 63 is the last of the 64 bytes stored above, where the loop ends.
                        reg(0x05, 63 << 9);
                        reg(0x01, 0x0200);
                        reg(0x09, 0xE000);
                        byte(0x0D, 0x03);
                        byte(0x0C, 4);
                        // The voice's control register comes last, so that the voice starts with
                        // its addresses, rate and volume in place.
                        byte(0x00, 0x08);
                        // Measured on the machine's own clock, so the run's length does not depend
                        // on how fast the host is.
                        const uint64_t start = dos::test::now_ns();
                        while (dos::test::now_ns() - start < 1'500'000'000) dos::idle();
                        record.hashes = host::headless::frame_hashes(dos::test::display());
                        record.audio = host::headless::audio_captured();
                        record.keys = keys_drawn;
                        return 0;
                      }),
            0);
  return record;
}

using Lockstep = machine_test;

TEST_F(Lockstep, OneScriptRunTwiceGivesTheSameFramesAndSound) {
  const run_record first = play_script();
  // The second run has to start from the same host state as the first, with no frames, sound or
  // keys left over.
  host::headless::reset();
  const run_record second = play_script();
  // Two runs that drew and played nothing would also be equal, so these floors and the loudness
  // below make sure there is something to compare.
  EXPECT_EQ(first.keys, 6);
  EXPECT_GT(first.hashes.size(), 80u);
  EXPECT_GT(first.audio.size(), 44100u * 4);
  EXPECT_EQ(first.hashes, second.hashes);
  EXPECT_GT(fixtures::audio_rms(fixtures::audio_channel(first.audio, 2, 0)), 0.01);
  EXPECT_TRUE(first.audio == second.audio);
}

}  // namespace
