// bench-deps: platform_dos platform_pc platform_host
// The DOS machine's hot paths: a port access through the bus (alone and as
// a guest makes it), an interrupt from a device to a guest handler and back,
// the 800x600 frame from video memory to the host display at the retrace
// (banked and linear, beside a plain copy of it), and the sound cards'
// mixing into host audio (in seconds of sound a second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/dos/interrupts.h"
#include "platform/dos/machine.h"
#include "platform/dos/test_hooks.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "platform/pc/board.h"
#include "platform/pc/ports.h"

namespace {

void headless() {
  setenv("KORVA_HOST", "headless", 1);
  host::init();
  host::headless::reset();
}

pc::board_config quiet_board() {
  pc::board_config c;
  c.sound_blaster.reset();
  c.ultrasound.reset();
  return c;
}

void bus_port(benchmark::State& state) {
  pc::board b(quiet_board(), 0);
  for (auto _ : state) {
    b.io.out8(0x3C8, 7);
    benchmark::DoNotOptimize(b.io.in8(0x3C8));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}
BENCHMARK(bus_port);

// Runs the loop of `state` on a guest of a quiet headless machine.
benchmark::State* guest_state = nullptr;
void (*guest_loop)(benchmark::State&) = nullptr;

int guest_main(int, char**) {
  guest_loop(*guest_state);
  return 0;
}

void on_guest(benchmark::State& state, void (*loop)(benchmark::State&)) {
  headless();
  guest_state = &state;
  guest_loop = loop;
  dos::machine_config c;
  c.board = quiet_board();
  c.view = dos::machine_config::text_view::none;
  char name[] = "/bench";
  char* argv[] = {name, nullptr};
  dos::run_program(guest_main, 1, argv, c);
  host::headless::reset();
}

void guest_port(benchmark::State& state) {
  on_guest(state, [](benchmark::State& s) {
    for (auto _ : s) {
      pc::out8(0x3C8, 7);
      benchmark::DoNotOptimize(pc::in8(0x3C8));
    }
    s.SetItemsProcessed(int64_t(s.iterations()) * 2);
  });
}
BENCHMARK(guest_port);

void guest_interrupt(benchmark::State& state) {
  on_guest(state, [](benchmark::State& s) {
    static int handled = 0;
    dos::regs set;
    set.eax = 0x0205;
    set.ebx = 0x0B;
    const dos::far_ptr handler = dos::code_address(+[](dos::regs&) {
      ++handled;
      pc::out8(0x20, 0x20);
    });
    set.ecx = handler.selector;
    set.edx = handler.offset;
    dos::int386(0x31, set);
    for (auto _ : s) dos::test::raise_irq(3);
    benchmark::DoNotOptimize(handled);
    s.SetItemsProcessed(int64_t(s.iterations()));
  });
}
BENCHMARK(guest_interrupt);

constexpr int width = 800, height = 600;

pc::board& frame_board(bool) {
  static pc::board* b = nullptr;
  delete b;
  pc::board_config c = quiet_board();
  c.video.title = "bench";
  b = new pc::board(c, 0);
  b->video.set_mode(pc::video_mode{0x103, false, width, height, width}, false);
  uint8_t* vram = b->video.video_memory();
  for (int i = 0; i < width * height; ++i) vram[i] = uint8_t(i * 7 + i / width);
  return *b;
}

// A frame written through the banked window: each present folds the
// window's last bank in and shows the whole frame.
void present_banked(benchmark::State& state) {
  headless();
  pc::board& b = frame_board(true);
  uint8_t* window = b.ram.first_megabyte() + pc::video_window;
  b.video.set_window(7 * 65536, 7 * 65536);
  uint8_t v = 0;
  for (auto _ : state) {
    std::memset(window, ++v, 0x4000);
    b.video.present();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * width * height);
  host::headless::reset();
}
BENCHMARK(present_banked);

void present_linear(benchmark::State& state) {
  headless();
  pc::board& b = frame_board(true);
  uint8_t* vram = b.video.video_memory();
  uint8_t v = 0;
  for (auto _ : state) {
    vram[12345] = ++v;
    b.video.present();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * width * height);
  host::headless::reset();
}
BENCHMARK(present_linear);

// What the machine does before the host sees the frame: the window's
// writes folded in and, with the guest running beside, the frame copied out.
void scan_out(benchmark::State& state, bool banked) {
  headless();
  pc::board& b = frame_board(!banked);
  b.video.set_concurrent(true);
  uint8_t* window = b.ram.first_megabyte() + pc::video_window;
  b.video.set_window(7 * 65536, 7 * 65536);
  uint8_t v = 0;
  for (auto _ : state) {
    if (banked) std::memset(window, ++v, 0x4000);
    benchmark::DoNotOptimize(b.video.scan_out());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * width * height);
  host::headless::reset();
}
void scan_out_banked(benchmark::State& state) { scan_out(state, true); }
void scan_out_linear(benchmark::State& state) { scan_out(state, false); }
BENCHMARK(scan_out_banked);
BENCHMARK(scan_out_linear);

void memcpy_frame(benchmark::State& state) {
  std::vector<uint8_t> from(size_t(width) * height, 3), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * width * height);
}
BENCHMARK(memcpy_frame);

// A second of sound an iteration, in steps of 10 ms; the rate is in seconds
// of sound a second.
void render_seconds(pc::board& b, benchmark::State& state) {
  uint64_t t = 0;
  for (auto _ : state) {
    for (int step = 0; step < 100; ++step) {
      t += 10'000'000;
      b.advance(t);
      b.audio.render_until(t);
    }
  }
  state.counters["times_real_time"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// A second of sound from the Sound Blaster 16 playing an auto-initialised
// DMA buffer at 22050 Hz, mixed into the host stream in 10 ms steps.
void mix_blaster(benchmark::State& state) {
  pc::board_config c = quiet_board();
  c.sound_blaster = pc::sb_config{};
  pc::board b(c, 0);
  b.audio.start(0, false, 0);
  uint8_t* buffer = b.ram.first_megabyte() + 0x20000;
  for (int i = 0; i < 4096; ++i) buffer[i] = uint8_t(128 + 100 * std::sin(i * 0.1));
  for (auto [port, v] : std::vector<std::pair<uint16_t, uint8_t>>{
           {0x0A, 5}, {0x0C, 0}, {0x0B, 0x59}, {0x02, 0}, {0x02, 0}, {0x03, 0xFF}, {0x03, 0x0F}, {0x83, 2}, {0x0A, 1},
           {0x226, 1}, {0x226, 0}})
    b.io.out8(port, v);
  for (uint8_t v : {0xD1, 0x41, 0x56, 0x22, 0xC6, 0x00, 0xFF, 0xFF}) b.io.out8(0x22C, v);
  render_seconds(b, state);
}
BENCHMARK(mix_blaster)->Unit(benchmark::kMillisecond);

// A second of sound from the UltraSound with all 32 voices looping samples
// of their own at their own pitch and pan.
void mix_ultrasound(benchmark::State& state) {
  pc::board_config c = quiet_board();
  c.ultrasound = pc::gus_config{};
  pc::board b(c, 0);
  b.audio.start(0, false, 0);
  auto reg = [&](uint8_t n, uint16_t v) {
    b.io.out8(0x343, n);
    b.io.out16(0x344, v);
  };
  auto byte = [&](uint8_t n, uint8_t v) {
    b.io.out8(0x343, n);
    b.io.out8(0x345, v);
  };
  for (uint32_t i = 0; i < 65536; ++i) {
    reg(0x43, uint16_t(i));
    byte(0x44, 0);
    b.io.out8(0x347, uint8_t(int8_t(100 * std::sin(i * 2 * std::numbers::pi / 512))));
  }
  byte(0x4C, 0x07);
  b.io.out8(0x240, 0x01);
  byte(0x0E, 31 | 0xC0);
  for (int v = 0; v < 32; ++v) {
    b.io.out8(0x342, uint8_t(v));
    const uint32_t start = uint32_t(v) * 2048, end = start + 2047;
    reg(0x02, uint16_t(start >> 7));
    reg(0x03, uint16_t(start << 9));
    reg(0x04, uint16_t(end >> 7));
    reg(0x05, uint16_t(end << 9));
    reg(0x0A, uint16_t(start >> 7));
    reg(0x0B, uint16_t(start << 9));
    reg(0x01, uint16_t(0x0300 + v * 40));
    reg(0x09, 0xE800);
    byte(0x0C, uint8_t(v % 16));
    byte(0x0D, 0x03);
    byte(0x00, 0x08);
  }
  render_seconds(b, state);
}
BENCHMARK(mix_ultrasound)->Unit(benchmark::kMillisecond);

}  // namespace
