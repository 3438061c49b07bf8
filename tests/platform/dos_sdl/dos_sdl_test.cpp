// The machine on the SDL back end (dummy video and audio): real time, the
// text screen drawn in the window in the monospace font, graphics presented.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/dos/dpmi.h"
#include "platform/dos/interrupts.h"
#include "platform/dos/machine.h"
#include "platform/dos/memory.h"
#include "platform/dos/test_hooks.h"
#include "platform/host/host.h"
#include "platform/host/sdl/test_hooks.h"
#include "platform/host/text_font.h"
#include "platform/pc/ports.h"

namespace {

std::function<int()> body;
int trampoline(int, char**) { return body(); }

class DosOnSdl : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KORVA_HOST", "sdl", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(host::init()) << host::last_error();
    ASSERT_EQ(host::current_backend(), host::backend::sdl);
    config.board.ultrasound.reset();
    config.view = dos::machine_config::text_view::window;
  }
  int run(std::function<int()> guest) {
    body = std::move(guest);
    char name[] = "/tmp/guest";
    char* argv[] = {name, nullptr};
    return dos::run_program(trampoline, 1, argv, config);
  }
  dos::machine_config config;
};

void video(uint16_t ax) {
  dos::regs r;
  r.eax = ax;
  dos::int386(0x10, r);
}

// Real time: a few refreshes of the display.
void wait_frames() {
  const uint64_t until = dos::test::now_ns() + 150'000'000;
  while (dos::test::now_ns() < until) dos::idle();
}

std::atomic<int> ticks{0};

void set_vector(uint8_t n, dos::routine handler) {
  dos::regs r;
  r.eax = dos::dpmi::set_protected_mode_vector;
  r.ebx = n;
  const dos::far_ptr p = dos::code_address(handler);
  r.ecx = p.selector;
  r.edx = p.offset;
  dos::int386(0x31, r);
}

template <int>
void counting_tick(dos::regs&) {
  ++ticks;
  pc::out8(0x20, 0x20);
}

// The machine's thread takes interrupts while the guest runs beside it: a
// handler set while the timer runs is taken whole, the old one or the new.
TEST_F(DosOnSdl, VectorsSetWhileTheTimerRunsAreTakenWhole) {
  ticks = 0;
  EXPECT_EQ(run([] {
              pc::out8(0x43, 0x36);   // 1 kHz
              pc::out8(0x40, uint8_t(1193));
              pc::out8(0x40, uint8_t(1193 >> 8));
              while (ticks < 20) {
                set_vector(0x08, counting_tick<0>);
                set_vector(0x08, counting_tick<1>);
              }
              dos::_disable();
              pc::out8(0x43, 0x36);
              pc::out8(0x40, 0);
              pc::out8(0x40, 0);
              dos::_enable();
              return 0;
            }),
            0);
}

TEST_F(DosOnSdl, TheTextScreenIsDrawnInTheWindow) {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  EXPECT_EQ(run([&] {
              uint8_t* cells = dos::linear(0xB8000, 4000);
              cells[0] = 'W';
              cells[1] = 0x1F;   // white on blue
              cells[2] = ' ';
              cells[3] = 0x40;   // red background
              wait_frames();
              pixels = host::sdl::read_window(dos::test::display(), width, height);
              return 0;
            }),
            0);
  const host::size cell = host::text_cell_size();
  ASSERT_EQ(width, 80 * cell.width);
  ASSERT_EQ(height, 25 * cell.height);
  // The blue cell holds white glyph pixels; the red one is all red.
  int white = 0, blue = 0;
  for (int y = 0; y < cell.height; ++y)
    for (int x = 0; x < cell.width; ++x) {
      const uint32_t p = pixels[size_t(y) * width + x] & 0xFFFFFF;
      white += p == 0xFFFFFF;
      blue += p == 0x0000AA;
    }
  EXPECT_GT(white, 10);
  EXPECT_GT(blue, 10);
  EXPECT_EQ(pixels[size_t(cell.height / 2) * width + cell.width + cell.width / 2] & 0xFFFFFF, 0xAA0000u);
}

TEST_F(DosOnSdl, GraphicsModesArePresentedAtTheRetrace) {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  EXPECT_EQ(run([&] {
              video(0x0013);
              pc::out8(0x3C8, 5);
              pc::out8(0x3C9, 0);
              pc::out8(0x3C9, 63);
              pc::out8(0x3C9, 0);
              uint8_t* screen = dos::linear(0xA0000, 64000);
              for (int i = 0; i < 64000; ++i) screen[i] = 5;
              wait_frames();
              pixels = host::sdl::read_window(dos::test::display(), width, height);
              return 0;
            }),
            0);
  ASSERT_EQ(width, 640);   // 320 x 200 shown twice its size
  ASSERT_EQ(height, 400);
  EXPECT_EQ(pixels[size_t(200) * width + 320] & 0xFFFFFF, 0x00FF00u);
}

}  // namespace
