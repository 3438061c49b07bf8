// Keys and sticks as a DOS program reads them: set-1 bytes at port 60h, one
// interrupt each, and the game port's one-shot timings.
#include <vector>

#include "platform/dos/memory.h"
#include "platform/dos/test_hooks.h"
#include "platform/host/keymap.h"
#include "platform/pc/game_port.h"
#include "tests/platform/dos/guest_kit.h"
#include "tests/platform/dos/machine_fixture.h"

namespace {

using namespace dos_test;

// Feeds scripted host keys and controller settings into the machine and checks what a guest reads
// back through ports and BIOS calls. For raw keys, key() scripts events first and collect() then
// runs a guest whose interrupt handler appends what it reads at port 60h to this vector. For
// sticks, sample() starts the game port's timers and counts reads until they run out. The
// handler's variables outlive a run, so they are cleared before each new collection.
std::vector<uint8_t> bytes;
int keyboard_irqs = 0;
// False makes the handler leave out its pulse on port 61h, which holds back the keyboard's next
// byte.
bool acknowledge = true;

void keyboard(dos::regs&) {
  ++keyboard_irqs;
  bytes.push_back(pc::in8(0x60));
  const uint8_t control = pc::in8(0x61);
  if (acknowledge) {
    // Raising bit 7 of port 61h and then putting the old value back is the acknowledge; the other
    // bits of the port are kept.
    pc::out8(0x61, uint8_t(control | 0x80));
    pc::out8(0x61, control);
  }
  end_of_interrupt(1);
}

class Input : public machine_test {
 protected:
  void SetUp() override {
    machine_test::SetUp();
    bytes.clear();
    keyboard_irqs = 0;
    acknowledge = true;
  }
  // The guest collects what the keyboard sends for a second of time.
  std::vector<uint8_t> collect() {
    // Collects for a second of the machine's time, so keys have to be scripted before the call and
    // fall inside that second.
    EXPECT_EQ(run([] {
                set_vector(0x09, keyboard);
                const uint64_t start = dos::test::now_ns();
                while (dos::test::now_ns() - start < 1'000'000'000) dos::idle();
                return 0;
              }),
              0);
    return bytes;
  }
  void key(uint64_t at_ms, uint8_t vk, bool down, bool repeat = false) {
    host::event e;
    e.type = down ? host::event_type::key_down : host::event_type::key_up;
    e.vk = vk;
    e.scancode = host::vk_to_set1(vk);
    e.repeat = repeat;
    // The script counts in microseconds: 50 ms goes in as 50,000.
    host::headless::script(at_ms * 1000, e);
  }
};

TEST_F(Input, HostKeysBecomeTheBytesAKeyboardSends) {
  struct stroke {
    uint8_t vk;
    bool down, repeat;
  };
  struct {
    const char* what;
    std::vector<stroke> strokes;
    // The whole stream for presses and releases together. A release repeats the press code with
    // bit 7 set, so 0x1E ends as 0x9E.
    std::vector<uint8_t> sent;
  } cases[] = {
      {"a letter", {{'A', true, false}, {'A', false, false}}, {0x1E, 0x9E}},
      {"right Ctrl", {{0xA3, true, false}, {0xA3, false, false}}, {0xE0, 0x1D, 0xE0, 0x9D}},
      {"grey Up with left Shift held",
       {{0xA0, true, false}, {0x26, true, false}, {0x26, false, false}, {0xA0, false, false}},
       {0x2A, 0xE0, 0xAA, 0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0x2A, 0xAA}},
      {"grey Home with right Shift held",
       {{0xA1, true, false}, {0x24, true, false}, {0x24, false, false}, {0xA1, false, false}},
       {0x36, 0xE0, 0xB6, 0xE0, 0x47, 0xE0, 0xC7, 0xE0, 0x36, 0xB6}},
      {"Pause", {{0x13, true, false}, {0x13, false, false}}, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
      {"repeats", {{'Q', true, false}, {'Q', true, true}, {'Q', true, true}, {'Q', false, false}},
       {0x10, 0x10, 0x10, 0x90}},
  };
  for (const auto& c : cases) {
    uint64_t at = 50;
    // The time is advanced before it is used, so the first stroke comes at 90 ms and a fourth at
    // 210 ms, well within the second collected.
    for (const stroke& s : c.strokes) key(at += 40, s.vk, s.down, s.repeat);
    EXPECT_EQ(collect(), c.sent) << c.what;
    // Each byte has an interrupt of its own: right Ctrl's four bytes need four.
    EXPECT_EQ(keyboard_irqs, int(c.sent.size())) << c.what;
    host::headless::reset();
    // SetUp runs once for the whole test, so the loop clears the handler's records itself.
    bytes.clear();
    keyboard_irqs = 0;
  }
}

TEST_F(Input, TheNextByteWaitsForTheAcknowledge) {
  acknowledge = false;
  key(50, 0x26, true);   // E0 48: two bytes
  // The 48h stays held back for the rest of the second, since the handler never acknowledges the
  // E0h before it.
  EXPECT_EQ(collect(), std::vector<uint8_t>{0xE0});
  EXPECT_EQ(keyboard_irqs, 1);
}

TEST_F(Input, TheBiosKeyBufferGivesExtendedCodes) {
  key(50, 0x26, true);
  key(60, 0x26, false);
  key(100, 0x26, true);
  key(110, 0x26, false);
  key(150, 'B', true);
  key(160, 'B', false);
  EXPECT_EQ(run([] {
              dos::rm_regs r;
              r.set_ah(0x10);
              // The guest asks before the first key arrives at 50 ms, so the call has to wait for
              // it. AX returns the scan code in AH and the character in AL.
              real_mode_int(0x16, r);
              EXPECT_EQ(r.ax(), 0x48E0);   // the grey arrow, as the enhanced functions give it
              r.set_ah(0x00);
              real_mode_int(0x16, r);
              EXPECT_EQ(r.ax(), 0x4800);   // and as the old ones do
              r.set_ah(0x00);
              real_mode_int(0x16, r);
              // Scan code 30h with 62h, a small b, because no Shift is held.
              EXPECT_EQ(r.ax(), 0x3062);
              r.set_ah(0x01);
              real_mode_int(0x16, r);
              // Function 01h only looks, and a set zero flag means an empty buffer: three presses
              // were read and the releases added nothing.
              EXPECT_TRUE(r.zero());
              return 0;
            }),
            0);
}

// One reading of the game port as a joystick driver takes it: the reads
// until each axis bit of the first stick has dropped.
struct reading {
  // -1 means that the axis bit never dropped.
  int x = -1, y = -1;
  uint8_t buttons = 0;
};

reading sample() {
  reading out;
  // Interrupts stay off while the reads are counted, because a handler running in between would
  // use up time that no read accounts for.
  dos::_disable();
  pc::out8(0x201, 0);
  // The bound ends the loop when no stick answers and the bits stay up.
  for (int n = 0; n < 65536 && (out.x < 0 || out.y < 0); ++n) {
    const uint8_t v = pc::in8(0x201);
    if (out.x < 0 && !(v & 1)) out.x = n;
    if (out.y < 0 && !(v & 2)) out.y = n;
    // A pressed button reads as 0 in bits 4 to 7. A high nibble of 1101 turns into 0010, which is
    // button 1.
    out.buttons = uint8_t(~v >> 4 & 0x0F);
  }
  dos::_enable();
  return out;
}

TEST_F(Input, TheGamePortTimesEachAxisAndReadsTheButtons) {
  host::headless::controller_connect(0, "pad", 4);
  struct {
    int16_t x, y;
  } cases[] = {{-32768, 32767}, {0, 0}, {32767, -32768}};
  std::vector<reading> readings;
  EXPECT_EQ(run([&] {
              for (const auto& c : cases) {
                host::headless::controller_set_axis(0, 0, c.x);
                host::headless::controller_set_axis(0, 1, c.y);
                // The button is down only in the centred case, so a reading that mixed up the
                // cases would show.
                host::headless::controller_set_button(0, 1, c.x == 0);
                dos::idle();   // the machine looks at the controller again
                readings.push_back(sample());
              }
              return 0;
            }),
            0);
  ASSERT_EQ(readings.size(), 3u);
  // Dividing nanoseconds by 1000 expects one port read to take a microsecond.
  auto reads = [](int16_t v) { return int(pc::game_port::axis_ns(v) / 1000); };
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(readings[i].x, reads(cases[i].x), 2) << i;
    EXPECT_NEAR(readings[i].y, reads(cases[i].y), 2) << i;
  }
  EXPECT_EQ(readings[1].buttons, 0x02);   // button 1 of the first stick
  EXPECT_EQ(readings[0].buttons, 0x00);
}

TEST_F(Input, AMissingStickTimesOutAndOnePluggedInLaterAnswers) {
  reading before, after;
  EXPECT_EQ(run([&] {
              before = sample();
              host::headless::controller_connect(0, "pad", 2);
              // The stick was plugged in while the guest runs; idling lets the machine notice it
              // before the next sample.
              dos::idle();
              after = sample();
              return 0;
            }),
            0);
  EXPECT_EQ(before.x, -1);
  EXPECT_EQ(before.y, -1);
  EXPECT_EQ(before.buttons, 0);   // nothing pressed on what is not there
  EXPECT_NEAR(after.x, 560, 3);
  EXPECT_NEAR(after.y, 560, 3);
}

}  // namespace
