// The interval timer and the display's retrace as a DOS program times them.
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/dos/test_hooks.h"
#include "tests/platform/dos/guest_kit.h"
#include "tests/platform/dos/machine_fixture.h"

namespace {

using namespace dos_test;

// Shared by the interrupt handler, the guest body and the check after the run.
std::atomic<int> ticks{0};

// Without the end of interrupt, the controller would hold back further timer interrupts and the
// count would stop at one.
void counting_timer(dos::regs&) {
  ++ticks;
  end_of_interrupt(0);
}

using Timer = machine_test;

TEST_F(Timer, EachDivisorGivesItsRateOverTenSeconds) {
  struct {
    // 0 stands for 65536, the slowest rate: 11931800 / 65536 = 182.06.
    uint16_t divisor;
    int ticks;   // in 10 s: 1193180 x 10 / divisor, whole
  } cases[] = {{0, 182}, {19886, 600}, {17045, 700}, {11932, 1000}};
  for (const auto& c : cases) {
    ticks = 0;
    EXPECT_EQ(run([divisor = c.divisor] {
                set_vector(0x08, counting_timer);
                // Interrupts stay off until the new divisor is set, the count cleared and the
                // start time taken, so no tick at the old rate gets counted.
                dos::_disable();
                set_timer(divisor);
                ticks = 0;
                const uint64_t start = dos::test::now_ns();
                dos::_enable();
                while (dos::test::now_ns() - start < 10'000'000'000ull) dos::idle();
                return 0;
              }),
              0);
    // One tick either way allows for where the ten seconds begin and end within a timer period.
    EXPECT_NEAR(ticks, c.ticks, 1) << "divisor " << c.divisor;
    host::headless::reset();
  }
}

// The latch command freezes the count, which then comes out low byte first. Both bytes must be
// read, or the next read would get the leftover high byte.
uint16_t latched_count() {
  pc::out8(0x43, 0x00);   // latch channel 0
  const uint8_t low = pc::in8(0x40);
  return uint16_t(low | pc::in8(0x40) << 8);
}

TEST_F(Timer, TheLatchReadsModeThreeCountingByTwo) {
  EXPECT_EQ(run([] {
              pc::out8(0x21, 0x01);   // no ticks wanted
              dos::_disable();
              set_timer(0);
              const uint16_t first = latched_count();
              dos::rm_regs wait;
              // INT 15h function 86h waits for CX:DX microseconds.
              wait.set_ah(0x86);
              wait.set_cx(0);
              wait.set_dx(5000);   // 5 ms: 5966 clocks
              real_mode_int(0x15, wait);
              // The counter runs down, so the earlier value is the larger unless it wrapped, and
              // the 16-bit subtraction covers that too: from 1000 down to 54604 is 11932, or 5966
              // clocks. The wait is short enough for one wrap at most.
              const uint16_t second = latched_count();
              // Mode 3 steps by 2 per clock; the two reads cost a few microseconds.
              const int clocks = (uint16_t(first - second)) / 2;
              EXPECT_NEAR(clocks, 5966, 12);
              EXPECT_EQ(first % 2, 0);
              EXPECT_EQ(second % 2, 0);
              // A latch holds its value however long the read waits.
              pc::out8(0x43, 0x00);
              const uint8_t low = pc::in8(0x40);
              // Waiting between the two bytes lets the live counter move on by about 11932, while
              // the high byte must still belong to the latched value.
              real_mode_int(0x15, wait);
              const uint8_t high = pc::in8(0x40);
              const uint16_t held = uint16_t(low | high << 8);
              EXPECT_NE(held, latched_count());
              dos::_enable();
              return 0;
            }),
            0);
}

// The times at which port 3DAh's retrace bit rises, over `frames` retraces.
std::vector<uint64_t> retrace_starts(int frames) {
  std::vector<uint64_t> starts;
  // Starting from the current state keeps a retrace already under way from counting as a rising
  // edge.
  bool was = pc::in8(0x3DA) & 0x08;
  // The loop ends only when enough edges have come, so the display must be one that shows its
  // retrace.
  while (int(starts.size()) < frames) {
    const bool now = pc::in8(0x3DA) & 0x08;
    if (now && !was) starts.push_back(dos::test::now_ns());
    was = now;
  }
  return starts;
}

TEST_F(Timer, RetraceEdgesFollowTheRefresh) {
  struct {
    uint32_t millihertz;
    uint32_t jitter_us;
  } cases[] = {{56000, 0}, {60000, 0}, {70000, 0}, {60000, 300}};
  for (const auto& c : cases) {
    config.board.video.refresh_mhz = c.millihertz;
    config.board.video.jitter_us = c.jitter_us;
    std::vector<uint64_t> starts;
    EXPECT_EQ(run([&] {
                // Masks all eight lines of the first interrupt controller, so that no handler runs
                // between the polls.
                pc::out8(0x21, 0xFF);
                starts = retrace_starts(12);
                return 0;
              }),
              0);
    // Nanoseconds per frame from millihertz: 60000 gives 16666667.
    const double period = 1e12 / c.millihertz;
    // Either end of a frame may be shifted, so twice the jitter is allowed plus 2 us for polling:
    // 602 us at a jitter of 300.
    for (size_t i = 1; i < starts.size(); ++i)
      EXPECT_NEAR(double(starts[i] - starts[i - 1]), period, 2e3 * c.jitter_us + 2000.0)
          << c.millihertz << " mHz, frame " << i;
    // Twelve edges span eleven frames, and only the first and last edge enter the average.
    const double average = double(starts.back() - starts.front()) / double(starts.size() - 1);
    EXPECT_NEAR(average, period, c.jitter_us ? 300e3 : 2000.0) << c.millihertz;
    if (c.jitter_us) {
      // Later frames are compared with the first one; a single difference above 50 us is enough.
      bool varied = false;
      for (size_t i = 2; i < starts.size(); ++i)
        varied |= std::llabs(int64_t(starts[i] - starts[i - 1]) - int64_t(starts[1] - starts[0])) > 50'000;
      EXPECT_TRUE(varied) << "a jittering display keeps its frames the same length";
    }
    host::headless::reset();
  }
}

TEST_F(Timer, ADisplayWithoutRetraceNeverShowsIt) {
  config.board.video.retrace = false;
  EXPECT_EQ(run([] {
              pc::out8(0x21, 0xFF);
              // Bit 3 of the status port is the vertical retrace, bit 0 is set whenever the
              // display is not being drawn.
              int retrace = 0, display_off = 0;
              for (int i = 0; i < 40000; ++i) {   // two and a half frames
                const uint8_t s = pc::in8(0x3DA);
                retrace += (s & 0x08) != 0;
                display_off += (s & 0x01) != 0;
              }
              EXPECT_EQ(retrace, 0);
              EXPECT_GT(display_off, 0);   // the horizontal blanking still shows
              return 0;
            }),
            0);
}

}  // namespace
