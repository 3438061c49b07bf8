// bench-deps: winlib_tc PkgConfig::SDL2
// 500 RLE sprites of 32 x 32 pixels drawn by the true-colour library onto an
// 800 x 600 screen of 16 and 32 bits (clipping, dirty list, lock and the
// span member of the pair), unclipped and clipped at the screen's edges,
// against SDL2's colour-keyed RLE blit of the same sprites in the same run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "bench/vs_baseline.h"
#include "platform/host/host.h"
#include "winlib_tc/draw_state.h"
#include "winlib_tc/screen.h"
#include "winlib_tc/spriteput.h"

namespace {

constexpr int screen_w = 800, screen_h = 600, side = 32, count = 500;

// A ring with holes, each opaque pixel a colour of `bpp` bytes.
std::vector<uint8_t> ring(int bpp) {
  std::vector<uint8_t> px(size_t(side) * side * bpp);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int dx = x - 16, dy = y - 16, r2 = dx * dx + dy * dy;
      if (r2 >= 225 || r2 <= 36) continue;
      for (int b = 0; b < bpp; ++b) px[(size_t(y) * side + x) * bpp + b] = uint8_t(1 + (x ^ y ^ b) % 200);
    }
  return px;
}

std::vector<SDL_Point> places(bool clipped) {
  std::mt19937 rng(1);
  std::vector<SDL_Point> at;
  const int margin = clipped ? side / 2 : 0;
  for (int i = 0; i < count; ++i)
    at.push_back({int(rng() % (screen_w - side + 2 * margin)) - margin,
                  int(rng() % (screen_h - side + 2 * margin)) - margin});
  return at;
}

void rle_span_draw(benchmark::State& state) {
  const int bits = int(state.range(0));
  const int bpp = bits / 8;
  const std::vector<SDL_Point> at = places(state.range(1) != 0);
  setenv("KORVA_HOST", "headless", 1);
  if (!host::init() || !winlib_tc::initgraph(screen_w, screen_h, 0x021, bits)) {
    state.SkipWithError("no screen");
    return;
  }
  winlib_tc::dirty_mode = winlib_tc::dirty_append;
  std::vector<uint8_t> pixels = ring(bpp);
  uint8_t* block = nullptr;
  winlib_tc::pack_area(pixels.data(), &block, side, side, side * bpp, bpp);
  winlib_tc::spritemask m;
  winlib_tc::spritemask::create(m, block, side, side, 0, 0, side, bpp, winlib_tc::mask_adopt_rle);

  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(
      0, screen_w, screen_h, bits, bits == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_XRGB8888);
  SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), side, side, bits, side * bpp, bits == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_XRGB8888);
  SDL_SetColorKey(sprite, SDL_TRUE, 0);
  SDL_SetSurfaceRLE(sprite, 1);

  bench::against_baseline(
      state,
      [&] {
        winlib_tc::dirty_reset();
        for (const SDL_Point& p : at) winlib_tc::spritemask::draw(m, p.x, p.y);
        benchmark::ClobberMemory();
      },
      [&] {
        for (const SDL_Point& p : at) {
          SDL_Rect dst{p.x, p.y, side, side};
          SDL_BlitSurface(sprite, nullptr, target, &dst);
        }
        benchmark::DoNotOptimize(target->pixels);
        benchmark::ClobberMemory();
      });
  state.SetItemsProcessed(state.iterations() * count);
  SDL_FreeSurface(sprite);
  SDL_FreeSurface(target);
  winlib_tc::spritemask::destroy(m);
  winlib_tc::closegraph();
}
BENCHMARK(rle_span_draw)->Args({16, 0})->Args({16, 1})->Args({32, 0})->Args({32, 1})->ArgNames({"bits", "clipped"});

}  // namespace
