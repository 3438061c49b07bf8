// Checks of what a display shows, run on both back ends: each passes the way
// it reads the picture back (headless: the kept frame; SDL: the window).
#pragma once

#include "platform/host/host.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace present_checks {

using reader = std::function<std::vector<uint32_t>(host::display_id)>;

inline host::display_id open_indexed(int w, int h) {
  host::display_desc d;
  d.title = "present test";
  d.width = w;
  d.height = h;
  return host::display_open(d);
}

// Index 7 is red, then blue: the next present shows the same bytes blue.
inline void palette_change_recolours(const reader& read) {
  const int w = 16, h = 8;
  host::display_id id = open_indexed(w, h);
  ASSERT_NE(id, 0);
  host::rgb red{255, 0, 0}, blue{0, 0, 255};
  host::display_set_palette(id, 7, 1, &red);
  std::vector<uint8_t> px(w * h, 7);
  host::display_present(id, px.data(), w);
  EXPECT_EQ(read(id), std::vector<uint32_t>(w * h, 0xFF0000u));
  host::display_set_palette(id, 7, 1, &blue);
  host::display_present(id, px.data(), w);
  EXPECT_EQ(read(id), std::vector<uint32_t>(w * h, 0x0000FFu));
  host::display_close(id);
}

// A palette change shows without another present, made on the display's
// thread or on another one (as the fade timer does), once the display's
// thread has pumped its events.
inline void palette_change_shows_without_a_present(const reader& read) {
  const int w = 16, h = 8;
  host::display_id id = open_indexed(w, h);
  ASSERT_NE(id, 0);
  std::vector<uint8_t> px(w * h, 9);
  host::display_present(id, px.data(), w);
  host::rgb green{0, 255, 0}, yellow{255, 255, 0};
  host::display_set_palette(id, 9, 1, &green);
  EXPECT_EQ(read(id), std::vector<uint32_t>(w * h, 0x00FF00u));
  std::thread([&] { host::display_set_palette(id, 9, 1, &yellow); }).join();
  host::event e;
  while (host::poll_event(e)) {}
  EXPECT_EQ(read(id), std::vector<uint32_t>(w * h, 0xFFFF00u));
  host::display_close(id);
}

// A rectangle list copies only its area (clipped) from the new pixels.
inline void rectangles_present_only_their_area(const reader& read) {
  const int w = 16, h = 8;
  host::display_id id = open_indexed(w, h);
  ASSERT_NE(id, 0);
  std::vector<uint8_t> old(w * h, 10), fresh(w * h, 200);
  host::display_present(id, old.data(), w);
  host::rect rects[] = {{2, 1, 3, 2}, {14, 6, 5, 5}};
  host::display_present(id, fresh.data(), w, rects, 2);
  std::vector<uint32_t> got = read(id);
  ASSERT_EQ(got.size(), size_t(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool inside = (x >= 2 && x < 5 && y >= 1 && y < 3) || (x >= 14 && y >= 6);
      uint32_t grey = inside ? 200 : 10;
      EXPECT_EQ(got[y * w + x], grey << 16 | grey << 8 | grey) << x << "," << y;
    }
  host::display_close(id);
}

// Two rectangles apart (one over the right and bottom edges, both across
// 64-byte pieces of the rows) take the new frame's pixels at their own
// places; the rest keeps what earlier presents showed, also after a later
// present of a smaller area. Patterns, not fills, so that a wrong row or
// column shows.
inline void separate_rectangles_leave_the_rest_shown(const reader& read) {
  const int w = 150, h = 10;
  host::display_id id = open_indexed(w, h);
  ASSERT_NE(id, 0);
  auto pattern = [&](int a, int b, int base) {
    std::vector<uint8_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = uint8_t(base + (a * x + b * y) % 100);
    return px;
  };
  const std::vector<uint8_t> first = pattern(1, 3, 0), second = pattern(7, 11, 120);
  host::display_present(id, first.data(), w);
  const host::rect rects[] = {{5, 1, 70, 3}, {120, 6, 40, 10}};
  host::display_present(id, second.data(), w, rects, 2);
  const host::rect back{60, 2, 10, 1};   // inside the first rectangle
  host::display_present(id, first.data(), w, &back, 1);
  const std::vector<uint32_t> got = read(id);
  ASSERT_EQ(got.size(), size_t(w) * h);
  auto in = [](const host::rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool fresh = (in(rects[0], x, y) || in(rects[1], x, y)) && !in(back, x, y);
      const uint32_t grey = (fresh ? second : first)[size_t(y) * w + x];
      ASSERT_EQ(got[size_t(y) * w + x], grey << 16 | grey << 8 | grey) << x << "," << y;
    }
  host::display_close(id);
}

}  // namespace present_checks
