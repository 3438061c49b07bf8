/*
 * Draws small masks onto a 64 x 48 target and compares the result with pixels worked out in the
 * test itself. The expected picture is usually built from the freshly painted background and then
 * compared with the whole target, in several tests once for each entry of clip_cases. Plain draws
 * at one, two and four bytes per pixel, the remap, shadow and glass effects, zooming and the
 * packing of pixel areas are covered. The last test provokes the exits on pixel depths the
 * routines do not take.
 */
#include "sprite_fixture.h"

#include <cstdlib>

#include "common/rle.h"
#include "winlib/spriteput.h"

namespace {

using SpriteputTest = SpriteTest;

uint8_t plain(uint8_t p, uint8_t) { return p; }

// Positions that need every clipping variant of the decoder, for the plain
// draw and each effect: (x, y) of the hot spot and the clip rectangle.
struct clip_case {
  const char* name;
  int x, y;
  clip_rect_t clip;
};
// For the 23 x 9 mask with hot spot (4, 3), "left" starts at x = -3 and loses 3 columns, "right"
// spans 51 to 74 and loses 10, "both" spans 16 to 39 and loses 3 and 10, and "top and bottom"
// spans y 7 to 16 and loses 2 rows above and 3 below.
const clip_case clip_cases[] = {
    {"none", 20, 20, {0, 0, 64, 48}},
    {"left", 1, 20, {0, 0, 64, 48}},
    {"right", 55, 20, {0, 0, 64, 48}},
    {"both", 20, 20, {19, 0, 29, 48}},
    {"top and bottom", 20, 10, {0, 9, 64, 13}},
    {"left inside a skip", 20, 20, {21, 0, 64, 48}},
};

TEST_F(SpriteputTest, PlainDrawInEveryClipVariant) {
  const int w = 23, h = 9, hot_x = 4, hot_y = 3;
  const std::vector<uint8_t> pixels = sprite_pixels(w, h);
  spritemask m;
  rle_mask(m, pixels, w, h, hot_x, hot_y);
  for (const clip_case& c : clip_cases) {
    fill(target, [](int x, int y) { return background(x, y); });
    clip_rect = c.clip;
    dirty_reset();
    // Must come before the draw, since expect starts from the target as it stands.
    const std::vector<uint8_t> want = expect(pixels, w, h, c.x - hot_x, c.y - hot_y, plain);
    spritemask::draw(m, c.x, c.y);
    EXPECT_EQ(screen(), want) << c.name;
    // Only the visible part may be recorded, as one entry. For "both" that is x 19 to 29, widened
    // to 16 to 32.
    const auto vis = common::clip_image(c.x - hot_x, c.y - hot_y, w, h, c.clip.x1, c.clip.y1, c.clip.x2, c.clip.y2);
    EXPECT_EQ(dirty(), (std::vector<common::dirty_rect>{aligned(vis.x, vis.y, vis.x + vis.width, vis.y + vis.height)}))
        << c.name;
  }
  spritemask::destroy(m);
}

// Masks of 2 and 4 bytes per pixel on a screen of their depth: the plain draw
// copies every opaque pixel whole, in every clipping variant.
TEST_F(SpriteputTest, DeepMasksDrawPlainInEveryClipVariant) {
  const int w = 23, h = 9, hot_x = 4, hot_y = 3;
  const std::vector<uint8_t> shape = sprite_pixels(w, h, 6);
  for (int bpp : {2, 4}) {
    ddraw::DDSURFACEDESC desc;
    desc.dwFlags = ddraw::DDSD_CAPS | ddraw::DDSD_WIDTH | ddraw::DDSD_HEIGHT | ddraw::DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = ddraw::DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = W;
    desc.dwHeight = H;
    desc.ddpfPixelFormat = pixel_format_of(bpp);
    ddraw::IDirectDrawSurface* made = nullptr;
    ASSERT_EQ(dd->CreateSurface(&desc, &made, nullptr), ddraw::DD_OK);
    ddraw::IDirectDrawSurface3* deep = made;
    graph_state.draw_target = deep;
    screen_format.bpp = static_cast<uint32_t>(bpp);
    set_target_size(W, H);
    // Pixel p of the shape becomes bpp bytes, the first one p (0: transparent).
    auto byte_of = [](uint8_t p, int k) { return p == 0 ? uint8_t{0} : static_cast<uint8_t>(k == 0 ? p : p * (k + 2) + k); };
    // For p = 3 at four bytes this gives 3, 10, 14, 18. The shape's opaque values lie within 1 to
    // 150, so the first byte alone keeps an opaque pixel from being all zero, even where a later
    // byte wraps to 0.
    std::vector<uint8_t> pixels;
    for (uint8_t p : shape)
      for (int k = 0; k < bpp; ++k) pixels.push_back(byte_of(p, k));
    uint8_t* block = nullptr;
    size_t size = 0;
    // Packed by rle_pack directly, with the row stride in bytes, because pack_area ends the
    // program when given two-byte pixels.
    ASSERT_TRUE(common::rle_pack(pixels.data(), w, h, static_cast<size_t>(w) * bpp, bpp, &block, &size));
    spritemask m;
    ASSERT_EQ(spritemask::create(m, block, w, h, hot_x, hot_y, w, bpp, mask_adopt_rle), 1);
    for (const clip_case& c : clip_cases) {
      ddraw::DDSURFACEDESC lock;
      ASSERT_EQ(deep->Lock(nullptr, &lock, ddraw::DDLOCK_WAIT, nullptr), ddraw::DD_OK);
      auto* bytes = static_cast<uint8_t*>(lock.lpSurface);
      for (int y = 0; y < H; ++y)
        for (int b = 0; b < W * bpp; ++b) bytes[y * lock.lPitch + b] = static_cast<uint8_t>(200 + (b + y) % 50);
      // Whole rows up to the pitch are copied, so a write into any padding behind the 64 pixels
      // would show up too.
      std::vector<uint8_t> want(bytes, bytes + static_cast<size_t>(H) * lock.lPitch);
      deep->Unlock(nullptr);
      for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
          const int x = c.x - hot_x + u, y = c.y - hot_y + v;
          const uint8_t p = shape[v * w + u];
          if (p == 0 || x < c.clip.x1 || x >= c.clip.x2 || y < c.clip.y1 || y >= c.clip.y2) continue;
          for (int k = 0; k < bpp; ++k) want[static_cast<size_t>(y) * lock.lPitch + x * bpp + k] = byte_of(p, k);
        }
      clip_rect = c.clip;
      spritemask::draw(m, c.x, c.y);
      EXPECT_EQ(std::vector<uint8_t>(deep->bytes().begin(), deep->bytes().begin() + want.size()), want)
          << bpp << " bytes, " << c.name;
    }
    spritemask::destroy(m);
    // The drawing state must stop pointing at the deep surface before that is released.
    graph_state.draw_target = target;
    screen_format.bpp = 1;
    set_target_size(W, H);
    deep->Release();
  }
}

TEST_F(SpriteputTest, OutsideTheClipDrawsNothingAndRecordsNothing) {
  spritemask m;
  rle_mask(m, sprite_pixels(8, 8), 8, 8, 0, 0);
  // Each spot puts the 8 x 8 mask just past one edge: at x = -8 it ends at column -1, and at x =
  // 64 it begins where the target stops.
  for (auto [x, y] : {std::pair{-8, 10}, {64, 10}, {10, -8}, {10, 48}}) {
    spritemask::draw(m, x, y);
    // The null table shows that remap returns before any lookup when nothing is visible.
    spriteput_remap(m, x, y, nullptr);
    spriteput_zoom(m, x, y, 0x8000);
  }
  EXPECT_EQ(screen(), backdrop());
  EXPECT_TRUE(dirty().empty());
  spritemask::destroy(m);
}

// A 3 x 1 mask {5, transparent, 7} at (10, 10), over screen pixels 240, 241, 242.
TEST_F(SpriteputTest, EffectsAgainstPixelsWorkedOutByHand) {
  ASSERT_EQ(px(10, 10), 240);
  spritemask m;
  rle_mask(m, {5, 0, 7}, 3, 1, 0, 0);
  uint8_t plus_one[256], halve[256];
  for (int i = 0; i < 256; ++i) {
    plus_one[i] = static_cast<uint8_t>(i + 1);
    halve[i] = static_cast<uint8_t>(i / 2);
  }
  std::vector<uint8_t> glass(65536);
  for (int p = 0; p < 256; ++p)
    for (int s = 0; s < 256; ++s) glass[p * 256 + s] = static_cast<uint8_t>((p + s) & 0xFF);
  auto row = [&] { return std::vector<uint8_t>{px(10, 10), px(11, 10), px(12, 10)}; };
  // Remap looks up the mask's own value, so 5 gives 6 and 7 gives 8 whatever the screen holds. The
  // hole keeps 241.
  spriteput_remap(m, 10, 10, plus_one);
  EXPECT_EQ(row(), (std::vector<uint8_t>{6, 241, 8}));
  fill(target, [](int x, int y) { return background(x, y); });
  // Shadow looks up the screen's value, and the mask only says where: 240 / 2 = 120 and 242 / 2 =
  // 121.
  spriteput_shadow(m, 10, 10, halve);
  EXPECT_EQ(row(), (std::vector<uint8_t>{120, 241, 121}));
  fill(target, [](int x, int y) { return background(x, y); });
  // Glass uses both, with the mask's value as the row: 5 + 240 = 245 and 7 + 242 = 249. Without
  // the repaint above it would mix with the halved pixels.
  spriteput_glass(m, 10, 10, glass.data());
  EXPECT_EQ(row(), (std::vector<uint8_t>{245, 241, 249}));
  spritemask::destroy(m);
}

TEST_F(SpriteputTest, EffectsInEveryClipVariant) {
  const int w = 19, h = 7;
  const std::vector<uint8_t> pixels = sprite_pixels(w, h, 2);
  spritemask m;
  rle_mask(m, pixels, w, h, 2, 2);
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(255 - i);
  std::vector<uint8_t> glass(65536);
  for (int i = 0; i < 65536; ++i) glass[i] = static_cast<uint8_t>((i >> 8) ^ (i & 0xFF));
  for (const clip_case& c : clip_cases) {
    clip_rect = c.clip;
    fill(target, [](int x, int y) { return background(x, y); });
    auto want = expect(pixels, w, h, c.x - 2, c.y - 2, [&](uint8_t p, uint8_t) { return table[p]; });
    spriteput_remap(m, c.x, c.y, table);
    EXPECT_EQ(screen(), want) << "remap " << c.name;
    fill(target, [](int x, int y) { return background(x, y); });
    want = expect(pixels, w, h, c.x - 2, c.y - 2, [&](uint8_t, uint8_t s) { return table[s]; });
    spriteput_shadow(m, c.x, c.y, table);
    EXPECT_EQ(screen(), want) << "shadow " << c.name;
    fill(target, [](int x, int y) { return background(x, y); });
    want = expect(pixels, w, h, c.x - 2, c.y - 2, [&](uint8_t p, uint8_t s) { return glass[p * 256 + s]; });
    spriteput_glass(m, c.x, c.y, glass.data());
    EXPECT_EQ(screen(), want) << "glass " << c.name;
  }
  spritemask::destroy(m);
}

// Scales are fixed point with 16 fraction bits, 0x10000 being 1.0. The hot spot is scaled along
// with the pixels, so it stays at the point passed in.
TEST_F(SpriteputTest, ZoomScalesAboutTheHotSpot) {
  const std::vector<uint8_t> pixels = sprite_pixels(10, 10, 1);
  spritemask m;
  rle_mask(m, pixels, 10, 10, 5, 5);
  // Scale 2.0 covers 20 x 20 pixels from (x - 10, y - 10), each source pixel
  // a 2 x 2 block.
  spriteput_zoom(m, 30, 24, 0x20000);
  EXPECT_EQ(dirty(), (std::vector<common::dirty_rect>{aligned(20, 14, 40, 34)}));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const uint8_t p = pixels[(y / 2) * 10 + x / 2];
      ASSERT_EQ(px(20 + x, 14 + y), p ? p : background(20 + x, 14 + y)) << x << "," << y;
    }
  // Scale 1.0 is the plain draw.
  fill(target, [](int x, int y) { return background(x, y); });
  spriteput_zoom(m, 7, 30, 0x10000);
  const std::vector<uint8_t> zoomed = screen();
  fill(target, [](int x, int y) { return background(x, y); });
  spritemask::draw(m, 7, 30);
  EXPECT_EQ(zoomed, screen());
  // Scale 0.5 samples every second pixel; clipped on the left it still does.
  fill(target, [](int x, int y) { return background(x, y); });
  clip_rect = {22, 0, 64, 48};
  spriteput_zoom(m, 23, 20, 0x8000);  // 5 x 5 from (23 - 3, 20 - 3): 2.5 rounds up; 2 columns clipped
  for (int y = 0; y < 5; ++y)
    for (int x = 2; x < 5; ++x) {
      // Target column x still shows source column 2 * x: the first visible one, x = 2, takes
      // source column 4. Clipping must therefore advance the source by two columns for each one it
      // drops.
      const uint8_t p = pixels[(2 * y) * 10 + 2 * x];
      EXPECT_EQ(px(20 + x, 17 + y), p ? p : background(20 + x, 17 + y)) << x << "," << y;
    }
  EXPECT_EQ(px(21, 17), background(21, 17));
  // A scale of 0 or below draws nothing and records nothing.
  clip_rect = {0, 0, 64, 48};
  fill(target, [](int x, int y) { return background(x, y); });
  dirty_reset();
  spriteput_zoom(m, 30, 24, 0);
  spriteput_zoom(m, 30, 24, -0x10000);
  EXPECT_EQ(screen(), backdrop());
  EXPECT_TRUE(dirty().empty());
  spritemask::destroy(m);
}

TEST_F(SpriteputTest, PackAreaRoundTripsIncludingTheWorstRow) {
  // 254 pairs of (transparent, opaque), then 254 opaque pixels: far more
  // codes than the first allocation's safety margin allows for.
  std::vector<uint8_t> row;
  // Each pair costs a skip code, a run code and one pixel, three bytes for two pixels, so the
  // packed row outgrows the plain one.
  for (int i = 0; i < 254; ++i) {
    row.push_back(0);
    row.push_back(static_cast<uint8_t>(1 + i % 90));
  }
  for (int i = 0; i < 254; ++i) row.push_back(static_cast<uint8_t>(100 + i % 100));
  ASSERT_EQ(row.size(), 762u);
  uint8_t* block = nullptr;
  ASSERT_EQ(pack_area(row.data(), &block, 762, 1, 762, 1), 1);
  const size_t size = common::rle_size(block, 1, 1);
  EXPECT_TRUE(common::rle_validate(block, size, 762, 1, 1));
  std::vector<uint8_t> decoded(762, 0);
  const common::sprite_clip all{0, 0, 0, 0, 762, 1};
  // The walk reports opaque runs only; holes keep the 0 that decoded starts with, which is what
  // row holds there.
  common::rle_walk(block, 762, 1, all, [](int) {}, [&](int dx, const uint8_t* p, int n) {
    for (int i = 0; i < n; ++i) decoded[dx + i] = p[i];
  });
  EXPECT_EQ(decoded, row);
  std::free(block);
  // An empty area is refused, and the pointer, stale since the free above, is set to null.
  EXPECT_EQ(pack_area(row.data(), &block, 0, 1, 762, 1), 0);
  EXPECT_EQ(block, nullptr);
  // An area of the screen packed and drawn back elsewhere gives the same pixels.
  spritemask m;
  rle_mask(m, sprite_pixels(12, 6, 4), 12, 6, 0, 0);
  spritemask::draw(m, 3, 4);
  // The second 3, 4 is the hot spot in target coordinates, so drawing at that same point lands the
  // mask where it was taken.
  ASSERT_EQ(spritemask::grab(m, 3, 4, 12, 6, 3, 4, 1), 1);
  fill(target, [](int x, int y) { return background(x, y); });
  spritemask::draw(m, 3, 4);  // the grabbed mask holds the background too
  for (int y = 4; y < 10; ++y)
    for (int x = 3; x < 15; ++x) {
      const uint8_t p = sprite_pixels(12, 6, 4)[(y - 4) * 12 + x - 3];
      EXPECT_EQ(px(x, y), p ? p : background(x, y));
    }
  spritemask::destroy(m);
}

using SpriteputDeathTest = SpriteputTest;

TEST_F(SpriteputDeathTest, UnsupportedDepthsEndTheProgram) {
  spritemask m;
  rle_mask(m, {1, 2}, 2, 1, 0, 0);
  // Only the depth field is changed; the packed data stays one byte per pixel. The exits happen in
  // child processes, so m survives and gets its real depth back before destroy.
  m.bpp = 2;
  EXPECT_EXIT(spriteput_remap(m, 5, 5, nullptr), testing::ExitedWithCode(255), "");
  m.bpp = 3;
  EXPECT_EXIT(spritemask::draw(m, 5, 5), testing::ExitedWithCode(255), "");
  std::vector<uint8_t> px16(8, 1);
  uint8_t* block = nullptr;
  EXPECT_EXIT(pack_area(px16.data(), &block, 2, 2, 4, 2), testing::ExitedWithCode(255), "");
  m.bpp = 1;
  spritemask::destroy(m);
}

}  // namespace
