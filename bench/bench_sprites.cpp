// bench-deps: common fixtures winlib PkgConfig::SDL2
// 500 RLE sprites of 32 x 32 pixels drawn onto an 800 x 600 8-bit target: by
// the shared RLE walker into memory, and by the library's spritemask::draw
// into a DirectDraw surface (clipping, dirty list, lock and all), unclipped
// and clipped at the target's edges; SDL2's colour-keyed SDL_BlitSurface
// draws the same sprites as the reference; spritemask::draw reports its ratio
// to SDL's RLE blit timed in the same run.
#include "bench/vs_baseline.h"
#include "common/rle.h"
#include "fixtures/sman_writer.h"
#include "platform/directx/ddraw.h"
#include "platform/host/host.h"
#include "winlib/draw_state.h"
#include "winlib/graph_state.h"
#include "winlib/spritemask.h"
#include "winlib/spriteput.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

// Draws one set of sprites in three ways and times each. A scene holds the ring picture, its RLE
// form and the positions; since its random generator has a fixed seed, scenes with the same
// clipping setting are identical and their times can be compared. draw_rle walks the RLE block
// into plain memory, draw_spritemask goes through the library's global drawing state, and
// sdl_blits serves both as that one's baseline and as a benchmark of its own.
constexpr int target_w = 800, target_h = 600, side = 32, count = 500;

struct scene {
  std::vector<uint8_t> pixels;  // side x side, a ring with holes
  std::vector<uint8_t> block;
  std::vector<SDL_Point> at;

  explicit scene(bool clipped) : pixels(side * side) {
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        // A pixel is opaque when its squared distance from (16, 16) lies between 37 and 224. At x
        // = 16, y = 6 it is 100, which gives colour 1 + 22 = 23; the added 1 keeps opaque pixels
        // off 0, the value of the holes.
        const int dx = x - 16, dy = y - 16, r2 = dx * dx + dy * dy;
        pixels[y * side + x] = (r2 < 225 && r2 > 36) ? static_cast<uint8_t>(1 + (x ^ y) % 200) : 0;
      }
    block = fixtures::rle_encode(pixels.data(), side, side);
    std::mt19937 rng(1);
    for (int i = 0; i < count; ++i) {
      // With a margin of 16, x runs from -16 to 783, so at most half a sprite's width hangs over
      // an edge; with 0 it runs from 0 to 767 and the whole sprite stays inside.
      const int margin = clipped ? side / 2 : 0;
      at.push_back({static_cast<int>(rng() % (target_w - side + 2 * margin)) - margin,
                    static_cast<int>(rng() % (target_h - side + 2 * margin)) - margin});
    }
  }
};

// SDL's colour-keyed blit of the scene's sprites onto an 8-bit surface,
// optionally with SDL's own RLE acceleration.
struct sdl_blits {
  // Must outlive this object: `sprite` uses the scene's pixel buffer directly, as SDL neither
  // copies nor frees it.
  const scene& s;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, target_w, target_h, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Surface* sprite;
  sdl_blits(const scene& sc, bool rle)
      : s(sc),
        sprite(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(sc.pixels.data()), side, side, 8, side,
                                                  SDL_PIXELFORMAT_INDEX8)) {
    SDL_SetColorKey(sprite, SDL_TRUE, 0);
    if (rle) SDL_SetSurfaceRLE(sprite, 1);
  }
  ~sdl_blits() {
    SDL_FreeSurface(sprite);
    SDL_FreeSurface(target);
  }
  // A copy would free both surfaces a second time, hence the std::ref where this is handed to the
  // comparison.
  sdl_blits(const sdl_blits&) = delete;
  void operator()() {
    for (const SDL_Point& p : s.at) {
      // Built afresh for each sprite because SDL_BlitSurface writes the clipped rectangle back
      // into it.
      SDL_Rect dst{p.x, p.y, side, side};
      SDL_BlitSurface(sprite, nullptr, target, &dst);
    }
    benchmark::DoNotOptimize(target->pixels);
    benchmark::ClobberMemory();
  }
};

void draw_rle(benchmark::State& state) {
  const scene s(state.range(0) != 0);
  std::vector<uint8_t> target(target_w * target_h);
  for (auto _ : state) {
    for (const SDL_Point& p : s.at) {
      const common::sprite_clip c = common::clip_image(p.x, p.y, side, side, 0, 0, target_w, target_h);
      if (c.empty()) continue;
      // Set by the walker's row callback to the first visible pixel of the target line; the span
      // callback adds its own offset, so it relies on the row call having come first.
      uint8_t* row = nullptr;
      common::rle_walk(
          s.block.data(), side, 1, c, [&](int r) { row = target.data() + (c.y + r) * target_w + c.x; },
          [&](int dx, const uint8_t* px, int n) { common::rle_copy(row + dx, px, n); });
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(draw_rle)->Arg(0)->Arg(1)->ArgNames({"clipped"});

void draw_spritemask(benchmark::State& state) {
  const scene s(state.range(0) != 0);
  setenv("KORVA_HOST", "headless", 1);
  if (!host::init()) {
    state.SkipWithError("no host");
    return;
  }
  ddraw::IDirectDraw* dd = nullptr;
  ddraw::DirectDrawCreate(nullptr, &dd, nullptr);
  ddraw::DDSURFACEDESC desc;
  desc.dwFlags = ddraw::DDSD_CAPS | ddraw::DDSD_WIDTH | ddraw::DDSD_HEIGHT | ddraw::DDSD_PIXELFORMAT;
  desc.ddsCaps.dwCaps = ddraw::DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = target_w;
  desc.dwHeight = target_h;
  desc.ddpfPixelFormat = winlib::pixel_format_of(1);
  ddraw::IDirectDrawSurface* target = nullptr;
  dd->CreateSurface(&desc, &target, nullptr);
  // The library draws through these globals, so they are filled in by hand here, with no initgraph
  // call.
  graph_state.ddraw = dd;
  graph_state.draw_target = target;
  screen_format.bpp = 1;
  set_target_size(target_w, target_h);
  dirty_mode = dirty_append;
  winlib::spritemask m;
  uint8_t* block = nullptr;
  winlib::pack_area(s.pixels.data(), &block, side, side, side, 1);
  winlib::spritemask::create(m, block, side, side, 0, 0, side, 1, winlib::mask_adopt_rle);
  sdl_blits sdl(s, true);
  auto draw_all = [&] {
    // Nothing else in the pass empties the dirty list, so it is reset here to keep one pass's
    // rectangles from adding to the next.
    dirty_reset();
    for (const SDL_Point& p : s.at) winlib::spritemask::draw(m, p.x, p.y);
    benchmark::ClobberMemory();
  };
  bench::against_baseline(state, draw_all, std::ref(sdl), 1.0);
  state.SetItemsProcessed(state.iterations() * count);
  winlib::spritemask::destroy(m);
  draw_state_reset();
  // The globals are cleared before the releases below, so they are not left pointing at released
  // objects.
  graph_state.draw_target = nullptr;
  graph_state.ddraw = nullptr;
  target->Release();
  dd->Release();
}
BENCHMARK(draw_spritemask)->Arg(0)->Arg(1)->ArgNames({"clipped"});

void draw_sdl_colour_key(benchmark::State& state) {
  const scene s(state.range(0) != 0);
  sdl_blits sdl(s, state.range(1) != 0);
  for (auto _ : state) sdl();
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(draw_sdl_colour_key)->Args({0, 0})->Args({0, 1})->Args({1, 1})->ArgNames({"clipped", "sdl_rle"});

}  // namespace
